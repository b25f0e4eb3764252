/*
 * Implements the music statements. InstrumentSetting and TempoSetting store 16-bit values on the
 * engine's media session. PlayMusic builds a MusicPiece from those values and drives its
 * millisecond clock against the session's music port. A device port is timed by the real clock,
 * while a port that renders to a file is fed slices as fast as possible. Between steps the event
 * pump runs, and playing stops early on a stop request or when the port is closed.
 */
#include "media/music/music_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "media/media_session.h"

namespace rvk::media {

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
// A file renders as fast as it can, letting events run after every this much audio.
constexpr int64_t kRenderSliceMs = 200;
// The longest single sleep while playing to a device, so events and stop requests are checked
// about this often.
constexpr int64_t kTickMs = 10;

// Rounds half to even under the default rounding mode and stops at the 16-bit ends: 2.5 gives 2,
// and 40000 gives 32767.
int Whole16(double value) { return static_cast<int>(std::clamp(std::nearbyint(value), -32768.0, 32767.0)); }

}  // namespace

void PlayMusic(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  MediaSession& media = MediaOf(engine);
  Text failure;
  MusicPort* port = media.MusicPortFor(failure);
  if (!port) {
    // Without a port, error 499 is reported with the port's failure text and nothing plays.
    engine.ReportError(499, kStopIcon, failure);
    return;
  }
  const Text notation = NormaliseNotation(engine.EvaluatePhrase(statement.Operand));
  if (notation.empty()) return;
  // A tempo of 0 becomes 120 and is stored back on the session.
  if (media.Tempo == 0) media.Tempo = 120;

  // The piece belongs to this call: an event procedure that plays another piece meanwhile has its own.
  MusicPiece piece(notation, media.Instrument, media.Tempo);
  const uint64_t closings = media.MusicPortClosings();
  // A change in the closing count means the port was closed during playback; after that, nothing
  // more is sent to it.
  auto portClosed = [&] { return media.MusicPortClosings() != closings; };
  std::vector<TimedMessage> due;
  std::vector<NotationProblem> problems;
  // Problems are shown as information with the token they are about, and playing goes on.
  auto sendDue = [&] {
    for (const TimedMessage& message : due) port->Send(message.message);
    due.clear();
    for (const NotationProblem& problem : problems) {
      engine.ReportErrorText(Text(problem.message), 0, kInformationIcon, problem.token);
    }
    problems.clear();
  };
  for (const MidiMessage& change : piece.Start()) port->Send(change);

  const bool toFile = port->RendersToFile();
  const Clock::time_point start = Clock::now();
  int64_t now = 0;
  for (;;) {
    piece.Advance(now, due, problems);
    sendDue();
    if (piece.Finished() || engine.StopPending() || portClosed()) break;
    // Never earlier than now, so a late step is taken at the current time.
    const int64_t next = std::max(now, piece.NextStepMs());
    if (toFile) {
      // Example: with the next step 450 ms away, the port renders 200, then 200, then 50 ms, and
      // the event pump runs after each slice.
      const int64_t slice = std::min(next - now, kRenderSliceMs);
      port->Render(slice);
      now += slice;
      engine.eventPump().ProcessPendingEvents();
    } else {
      engine.eventPump().ProcessPendingEvents();
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (elapsed < next) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(next - elapsed, kTickMs)));
      // The clock is read again instead of adding the sleep, so time spent handling events counts
      // as played time.
      now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
    if (engine.StopPending() || portClosed()) break;
  }
  // Nothing keeps sounding after the piece: the notes of shorter parts and of a stopped piece end here.
  if (!portClosed()) {
    for (const MidiMessage& off : piece.SilenceAll()) port->Send(off);
  }
}

void InstrumentSetting(Statement& statement, Engine& engine) {
  // The piece clamps MIDI data to 0–127 when it sends a program change.
  MediaOf(engine).Instrument = Whole16(engine.EvaluateNumber(statement.Operand));
}

void TempoSetting(Statement& statement, Engine& engine) {
  MediaOf(engine).Tempo = Whole16(engine.EvaluateNumber(statement.Operand));
}

}  // namespace rvk::media
