// The clock the date and time functions read, and the local time zone.
//
// Programs reach the time only through the engine's Clock, so tests can fix it. Golden programs set
// RVKRUN_FIXED_NOW (seconds since 1970-01-01 UTC, optionally ",UPTIME" for the seconds since boot) and TZ; the
// local time of an instant always follows TZ, as the C library reads it.
#pragma once

namespace rvk::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
  virtual double Now() = 0;
  // Seconds since the machine started, time asleep included.
  virtual double SinceBoot() = 0;
};

class SystemClock final : public Clock {
 public:
  double Now() override;
  double SinceBoot() override;
};

// Always answers the same instant; the seconds since boot are the system's when not given (negative).
class FixedClock final : public Clock {
 public:
  explicit FixedClock(double now, double sinceBoot = -1) : now_(now), sinceBoot_(sinceBoot) {}
  double Now() override { return now_; }
  double SinceBoot() override;

 private:
  double now_;
  double sinceBoot_;
};

// A fixed clock when RVKRUN_FIXED_NOW holds "SECONDS" or "SECONDS,UPTIME"; the system clock otherwise (with a
// warning on standard error when the setting cannot be read). Chosen once per process.
Clock& ClockFromEnvironment();

// The local calendar date and time of an instant, as TZ says.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  double fraction = 0;  // of the second, [0, 1)
};
LocalDateTime ToLocalTime(double unixSeconds);

}  // namespace rvk::platform
