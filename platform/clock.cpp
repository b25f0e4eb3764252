/*
 * Implements both clocks over clock_gettime and picks one once per process from RVKRUN_FIXED_NOW.
 * ToLocalTime turns an instant into calendar fields through the C library's local time, so TZ
 * decides the zone.
 */
#include "platform/clock.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

namespace rvk::platform {

namespace {

double ReadClock(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  // Whole seconds plus the nanoseconds as a fraction: 12 s and 500000000 ns give 12.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// "SECONDS" or "SECONDS,UPTIME", each a plain decimal number.
bool ParseFixedNow(const std::string& setting, double& now, double& sinceBoot) {
  // Only a text that strtod takes whole, with a finite result, counts as a number, so "12x", ""
  // and "inf" are refused.
  const auto number = [](const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
  };
  const size_t comma = setting.find(',');
  // -1 marks the uptime as not given, which FixedClock::SinceBoot answers with the system's.
  sinceBoot = -1;
  if (comma == std::string::npos) return number(setting, now);
  // "100,5" gives now 100 and uptime 5; a negative uptime is refused, since a negative value means
  // not given.
  return number(setting.substr(0, comma), now) && number(setting.substr(comma + 1), sinceBoot) && sinceBoot >= 0;
}

}  // namespace

double SystemClock::Now() { return ReadClock(CLOCK_REALTIME); }

double SystemClock::SinceBoot() { return ReadClock(CLOCK_BOOTTIME); }

double FixedClock::SinceBoot() { return sinceBoot_ >= 0 ? sinceBoot_ : ReadClock(CLOCK_BOOTTIME); }

Clock& ClockFromEnvironment() {
  // The static is made once, even with threads, and never deleted, so the returned reference stays
  // valid for the whole process.
  static Clock* const chosen = []() -> Clock* {
    const char* setting = std::getenv("RVKRUN_FIXED_NOW");
    if (!setting || !*setting) return new SystemClock;
    double now = 0;
    double sinceBoot = -1;
    if (ParseFixedNow(setting, now, sinceBoot)) return new FixedClock(now, sinceBoot);
    std::cerr << "rvkrun: RVKRUN_FIXED_NOW is not SECONDS or SECONDS,UPTIME; the system clock is used\n";
    return new SystemClock;
  }();
  return *chosen;
}

LocalDateTime ToLocalTime(double unixSeconds) {
  static const bool zoneRead = (tzset(), true);  // localtime_r need not read TZ itself
  (void)zoneRead;
  // floor rather than truncation keeps the fraction in [0, 1) before 1970: -1.25 gives second -2
  // and fraction 0.75.
  const double whole = std::floor(unixSeconds);
  const time_t seconds = static_cast<time_t>(whole);
  tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays inside its minute
  out.fraction = unixSeconds - whole;
  return out;
}

}  // namespace rvk::platform
