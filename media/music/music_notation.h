// The music notation of 演奏 turned into timed MIDI messages.
//
// A piece is parts separated by commas; each part is notation tokens separated by spaces and plays on its own
// channel. MusicPiece steps the parts on the piece's own millisecond clock: the caller says what time it is and
// gets the messages due by then, so the same piece runs against the wall clock (a device), as fast as it can (a
// file), or on a virtual clock in tests, and always sends the same messages at the same times. Nothing here
// allocates in proportion to the playing time: a long melody costs only its tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::media {

struct MidiMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  bool operator==(const MidiMessage&) const = default;
};

struct TimedMessage {
  int64_t atMs = 0;  // from the start of the piece
  MidiMessage message;
  bool operator==(const TimedMessage&) const = default;
};

// A mistake in the notation: the message (with "%1") and the token it is about. Playing goes on.
struct NotationProblem {
  TextView message;
  Text token;
};

inline constexpr TextView kUnknownNoteMessage = u"正しくない音階が入力されています。\\n%1";
inline constexpr TextView kUnclosedChordMessage = u"）がありません。\\n%1";
inline constexpr TextView kUnclosedGroupMessage = u"｝がありません。\\n%1";

class MusicPiece {
 public:
  // `instrument` is the program number every part starts with, `tempo` quarter notes per minute (0 means 120).
  MusicPiece(TextView notation, int instrument, int tempo);

  // The program changes each part starts with, sent before the first step.
  std::vector<MidiMessage> Start() const;
  // Takes the steps due at `nowMs` and appends what they send. Steps never move backwards in time: a `nowMs`
  // later than NextStepMs sends the late messages at `nowMs`. At most about kMostMessagesAtOnce messages come
  // back from one call; when more are due, NextStepMs is `nowMs` again.
  static constexpr size_t kMostMessagesAtOnce = 4096;
  void Advance(int64_t nowMs, std::vector<TimedMessage>& sent, std::vector<NotationProblem>& problems);
  // The piece has ended: the part with the most tokens has played them all.
  bool Finished() const;
  // When the next step is due; only meaningful while not Finished.
  int64_t NextStepMs() const;
  // Note-offs for every note still sounding; afterwards nothing sounds.
  std::vector<MidiMessage> SilenceAll();

 private:
  struct Token {
    uint32_t start = 0;
    uint32_t length = 0;
  };
  struct Part {
    std::vector<Token> tokens;
    size_t position = 0;
    int channel = 0;
    int velocity = 127;
    int instrument = 1;
    int baseNote = 60;
    int defaultLength = 4;
    std::optional<int64_t> noteOffAt;
    std::vector<MidiMessage> sounding;  // the note-offs the current step owes
    double groupStep = 0;               // seconds per note inside ｛ ｝
    struct CloserCache {
      size_t from = 0, found = 0;
      bool valid = false;
    };
    CloserCache chordCloser, groupCloser;
  };

  TextView TokenText(const Part& part, size_t index) const;
  void TakeToken(Part& part, int64_t nowMs, std::vector<TimedMessage>& sent, std::vector<NotationProblem>& problems);
  void TakeSingle(Part& part, TextView token, int64_t nowMs, bool inChord, std::vector<TimedMessage>& sent,
                  std::vector<NotationProblem>& problems);
  void TakeChord(Part& part, TextView first, int64_t nowMs, std::vector<TimedMessage>& sent,
                 std::vector<NotationProblem>& problems);
  void StartGroup(Part& part, TextView first, int64_t nowMs, std::vector<TimedMessage>& sent,
                  std::vector<NotationProblem>& problems);
  // Seconds for a length text; a numeric one becomes the part's default length.
  double ReadLength(Part& part, TextView lengthText) const;
  double NoteSeconds(int noteValue, bool dotted) const;
  // The first token at or after `from` that holds `closer`, or tokens.size(); remembered per part so that many
  // openers before one closer stay linear.
  size_t FindCloser(Part& part, size_t from, char16_t closer);

  Text text_;
  std::vector<Part> parts_;
  size_t longest_ = 0;
  int tempo_ = 120;
  int64_t lastStepMs_ = 0;
};

// Runs a whole piece on a virtual clock: every message it sends, in order, with its time; then the note-offs of
// what still sounds at the end.
std::vector<TimedMessage> RenderPiece(TextView notation, int instrument, int tempo,
                                      std::vector<NotationProblem>* problems = nullptr);

// The piece's text as 演奏 plays it: trimmed, full-width spaces made half-width, "^" made "＾".
Text NormaliseNotation(TextView notation);

}  // namespace rvk::media
