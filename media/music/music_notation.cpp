/*
 * Turns notation text into timed MIDI messages. The MusicPiece constructor splits the normalised
 * text into comma parts, and each part's space-separated tokens are kept as offsets into one
 * shared text. Advance walks every part, and TakeToken sends each token to the chord, group or
 * single-note handler. ReadLength and NoteSeconds turn length text into seconds at the piece's
 * tempo. Each part keeps its own channel, octave base, velocity, default length and owed
 * note-offs, so parts run independently on the shared clock.
 */
#include "media/music/music_notation.h"

#include <algorithm>
#include <cmath>

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"

namespace rvk::media {

namespace {

// The full-width marks of the notation. ＃ after a note name raises it a semitone, and as a token's
// first character it sets the instrument. ｂ lowers a note, and ＾ joins lengths.
constexpr char16_t kSharp = u'＃';
constexpr char16_t kFlat = u'ｂ';
constexpr char16_t kTie = u'＾';

// The value as a 16-bit whole number (halves to even); out-of-range values stop at the ends.
int Whole16(TextView text) {
  const double value = std::nearbyint(engine::ToNumber(text));
  return static_cast<int>(std::clamp(value, -32768.0, 32767.0));
}

// MIDI data bytes are 7-bit: 200 gives 127, and -5 gives 0.
uint8_t Data(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }

// The channel goes in the status byte's low four bits; channel 17 wraps to 1 through the mask.
MidiMessage Channel(int status, int channel, int data1, int data2 = 0) {
  return {static_cast<uint8_t>(status | (channel & 0x0F)), Data(data1), Data(data2)};
}

// Negative seconds give 0; 0.3333 s rounds to 333 ms.
int64_t Milliseconds(double seconds) { return std::max<int64_t>(0, std::llround(seconds * 1000.0)); }

bool StartsWith(TextView text, TextView prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

Text NormaliseNotation(TextView notation) {
  Text text(notation);
  for (char16_t& c : text) {
    if (c == u'　') c = u' ';
    if (c == u'^') c = kTie;
  }
  const size_t first = text.find_first_not_of(u' ');
  // All-space text gives an empty result, which callers take as nothing to play.
  if (first == Text::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

MusicPiece::MusicPiece(TextView notation, int instrument, int tempo) : tempo_(tempo == 0 ? 120 : tempo) {
  text_ = NormaliseNotation(notation);
  if (text_.empty()) return;
  // Parts keep their tokens as places in one copy of the text, so a long piece costs 8 bytes a token.
  Text separated = text_;
  engine::NormaliseListSeparators(separated);
  const std::vector<Text> items = engine::ListToItems(separated);
  text_.clear();
  // Item k becomes the part on channel k. An empty item makes a part with no tokens. Tokens split
  // on single spaces, so two spaces make an empty token, which takes no time.
  for (size_t k = 0; k < items.size(); ++k) {
    Part part;
    part.channel = static_cast<int>(k);
    part.instrument = instrument;
    const auto base = static_cast<uint32_t>(text_.size());
    const Text& item = items[k];
    if (!item.empty()) {
      size_t start = 0;
      for (;;) {
        const size_t space = item.find(u' ', start);
        const size_t end = space == Text::npos ? item.size() : space;
        part.tokens.push_back({static_cast<uint32_t>(base + start), static_cast<uint32_t>(end - start)});
        if (space == Text::npos) break;
        start = space + 1;
      }
    }
    // Items are joined with no separators; the offsets recorded above already count from base.
    text_ += item;
    parts_.push_back(std::move(part));
  }
  // longest_ is the first part with the most tokens. Only that part decides when the piece ends,
  // and notes still sounding in other parts are ended by SilenceAll.
  for (size_t k = 0; k < parts_.size(); ++k) {
    if (parts_[k].tokens.size() > parts_[longest_].tokens.size()) longest_ = k;
  }
}

std::vector<MidiMessage> MusicPiece::Start() const {
  std::vector<MidiMessage> changes;
  // One program change (status 0xC0) per part, with the instrument it starts with.
  for (const Part& part : parts_) changes.push_back(Channel(0xC0, part.channel, part.instrument));
  return changes;
}

bool MusicPiece::Finished() const {
  // position goes one past tokens.size() only when TakeToken runs after the last token's note has
  // ended, so the last note plays its full length. Example: with 3 tokens, the piece finishes at
  // position 4.
  return parts_.empty() || parts_[longest_].position >= parts_[longest_].tokens.size() + 1;
}

int64_t MusicPiece::NextStepMs() const {
  std::optional<int64_t> next;
  for (const Part& part : parts_) {
    // A part that can still take a token but is not waiting on a note, as happens after the
    // message limit stops Advance, is due at once.
    if (!part.noteOffAt && part.position <= part.tokens.size()) return lastStepMs_;  // stopped early
    if (part.noteOffAt && (!next || *part.noteOffAt < *next)) next = part.noteOffAt;
  }
  // When no part is waiting on a note, the result is 0.
  return next.value_or(0);
}

void MusicPiece::Advance(int64_t nowMs, std::vector<TimedMessage>& sent, std::vector<NotationProblem>& problems) {
  // The parts that are ready take their next token; the notes that are due end; a part whose note ended at this
  // same moment takes its next token at once, so written lengths add up exactly.
  lastStepMs_ = nowMs;
  // The limit counts from what sent already holds, so a caller that keeps appending to it still
  // gets about this many new messages per call.
  const size_t limit = sent.size() + kMostMessagesAtOnce;
  for (;;) {
    if (Finished() || sent.size() >= limit) return;
    for (Part& part : parts_) {
      // A part with a note still sounding waits; every other part takes one token per pass.
      if (part.noteOffAt) continue;
      TakeToken(part, nowMs, sent, problems);
    }
    bool ready = false;
    for (Part& part : parts_) {
      if (part.noteOffAt && *part.noteOffAt <= nowMs) {
        for (const MidiMessage& off : part.sounding) sent.push_back({nowMs, off});
        part.sounding.clear();
        part.noteOffAt.reset();
      }
      // ready means some part can take a token at this same moment, so the loop runs again. This
      // way a chain of tokens that take no time, such as settings, empty tokens or unknown notes,
      // is used up in one call.
      if (!part.noteOffAt && part.position <= part.tokens.size()) ready = true;
    }
    if (!ready) return;
  }
}

std::vector<MidiMessage> MusicPiece::SilenceAll() {
  std::vector<MidiMessage> offs;
  for (Part& part : parts_) {
    offs.insert(offs.end(), part.sounding.begin(), part.sounding.end());
    part.sounding.clear();
    part.noteOffAt.reset();
  }
  return offs;
}

TextView MusicPiece::TokenText(const Part& part, size_t index) const {
  const Token& token = part.tokens[index];
  // The view points into text_, which only the constructor changes, so it stays valid for the life
  // of the piece.
  return TextView(text_).substr(token.start, token.length);
}

void MusicPiece::TakeToken(Part& part, int64_t nowMs, std::vector<TimedMessage>& sent,
                           std::vector<NotationProblem>& problems) {
  // position moves on even past the end; this is how Finished sees that a part is done.
  const size_t index = part.position++;
  if (index >= part.tokens.size()) return;
  const TextView token = TokenText(part, index);
  if (StartsWith(token, u"（")) {
    TakeChord(part, token.substr(1), nowMs, sent, problems);
  } else if (StartsWith(token, u"｛")) {
    StartGroup(part, token.substr(1), nowMs, sent, problems);
  } else {
    TakeSingle(part, token, nowMs, false, sent, problems);
  }
}

void MusicPiece::TakeSingle(Part& part, TextView token, int64_t nowMs, bool inChord, std::vector<TimedMessage>& sent,
                            std::vector<NotationProblem>& problems) {
  // Outside a chord each token starts a fresh step. Inside one, the notes' owed note-offs pile up
  // so that they all end together.
  if (!inChord) {
    part.noteOffAt.reset();
    part.sounding.clear();
  }
  if (token.empty()) return;
  if (StartsWith(token, u"＠")) {
    // A token starting with ＠ sets the channel, which the mask in Channel keeps within 0–15.
    part.channel = Whole16(token.substr(1));
    return;
  }
  if (token.front() == kSharp) {
    part.instrument = Whole16(token.substr(1));
    sent.push_back({nowMs, Channel(0xC0, part.channel, part.instrument)});
    return;
  }
  if (token == u"上" || token == u"下") {
    // 上 and 下 move the part an octave up or down; later notes are clamped to 0–127.
    part.baseNote += token == u"上" ? 12 : -12;
    return;
  }
  if (StartsWith(token, u"音量")) {
    // Capped at 127 here; Data clamps negative values to 0 when the note is sent.
    part.velocity = std::min(Whole16(token.substr(2)), 127);
    return;
  }
  const bool grouped = part.groupStep > 0;
  const bool endsGroup = grouped && token.find(u'｝') != TextView::npos;
  // Inside a group, every note and rest lasts groupStep whatever length it writes, and the token
  // holding ｝ ends the group after its own step.
  auto duration = [&](TextView lengthText) {
    if (!grouped) return ReadLength(part, lengthText);
    const double step = part.groupStep;
    if (endsGroup) part.groupStep = 0;
    return step;
  };
  if (StartsWith(token, u"休み")) {
    part.noteOffAt = nowMs + Milliseconds(duration(token.substr(2)));
    return;
  }
  // Two-character note names are tried first, so a longer name is read whole before a
  // one-character name is tried.
  int32_t semitone = token.size() >= 2 ? engine::LookupVocabularyNumber(engine::kNoteNames, token.substr(0, 2)) : -1;
  size_t nameLength = 2;
  if (semitone < 0) {
    semitone = engine::LookupVocabularyNumber(engine::kNoteNames, token.substr(0, 1));
    nameLength = 1;
  }
  if (semitone < 0) {
    // An unknown note takes no time but still closes a group it ends.
    problems.push_back({kUnknownNoteMessage, Text(token)});
    if (endsGroup) part.groupStep = 0;
    return;
  }
  // A sharp or flat anywhere in the token shifts the note one semitone; sharp wins when both
  // appear.
  if (token.find(kSharp) != TextView::npos) {
    ++semitone;
  } else if (token.find(kFlat) != TextView::npos) {
    --semitone;
  }
  TextView lengthText = token.substr(nameLength);
  if (!lengthText.empty() && (lengthText.front() == kSharp || lengthText.front() == kFlat)) {
    lengthText.remove_prefix(1);
  }
  part.noteOffAt = nowMs + Milliseconds(duration(lengthText));
  // Example: base 60 with semitone 2 plays note 62; after 上 twice, the base is 84.
  const int note = std::clamp(part.baseNote + semitone, 0, 127);
  sent.push_back({nowMs, Channel(0x90, part.channel, note, part.velocity)});
  // The matching note-off (status 0x80) is owed until noteOffAt passes in Advance, or until
  // SilenceAll.
  part.sounding.push_back(Channel(0x80, part.channel, note, 0));
}

void MusicPiece::TakeChord(Part& part, TextView first, int64_t nowMs, std::vector<TimedMessage>& sent,
                           std::vector<NotationProblem>& problems) {
  // Every note of the chord starts now; all of them end together when the length after "）" has passed.
  part.noteOffAt.reset();
  part.sounding.clear();
  // TakeToken has already advanced position, so the opener is the token before it.
  const size_t opener = part.position - 1;
  const size_t closer = FindCloser(part, opener, u'）');
  if (closer >= part.tokens.size()) {
    // Without a closer, every remaining token of the part starts at once as part of the chord.
    problems.push_back({kUnclosedChordMessage, Text(TokenText(part, opener))});
  }
  for (size_t index = opener; index < part.tokens.size(); ++index) {
    TextView token = index == opener ? first : TokenText(part, index);
    if (StartsWith(token, u"（")) token.remove_prefix(1);
    // position stays one past the token being taken, so the part resumes after the chord.
    part.position = index + 1;
    if (index == closer) {
      const size_t close = token.find(u'）');
      TakeSingle(part, token.substr(0, close), nowMs, true, sent, problems);
      // The text after ）is the chord's length and replaces any length its notes wrote. Example: a
      // closing length 2 at tempo 120 is 2 beats, so 1 s.
      part.noteOffAt = nowMs + Milliseconds(ReadLength(part, token.substr(close + 1)));
      return;
    }
    TakeSingle(part, token, nowMs, true, sent, problems);
  }
}

void MusicPiece::StartGroup(Part& part, TextView first, int64_t nowMs, std::vector<TimedMessage>& sent,
                            std::vector<NotationProblem>& problems) {
  // The length after "｝" is shared equally by the tokens from "｛" to "｝", which play one after another.
  const size_t opener = part.position - 1;
  const size_t closer = FindCloser(part, opener, u'｝');
  if (closer >= part.tokens.size()) {
    problems.push_back({kUnclosedGroupMessage, Text(TokenText(part, opener))});
    // Without a closer, the group's tokens play with their own lengths.
    part.groupStep = 0;
  } else {
    const TextView closing = TokenText(part, closer);
    const double length = ReadLength(part, closing.substr(closing.find(u'｝') + 1));
    // Example: ｛ and ｝ spanning 3 tokens with ｝4 at tempo 120 share 0.5 s, about 0.1667 s each.
    part.groupStep = length / static_cast<double>(closer - opener + 1);
  }
  // The opener's own text after ｛ is the group's first step.
  TakeSingle(part, first, nowMs, false, sent, problems);
}

size_t MusicPiece::FindCloser(Part& part, size_t from, char16_t closer) {
  Part::CloserCache& cache = closer == u'）' ? part.chordCloser : part.groupCloser;
  // A search from a later place finds the same closer when the one found before still lies ahead.
  if (cache.valid && from >= cache.from && from <= cache.found) return cache.found;
  size_t index = from;
  while (index < part.tokens.size() && TokenText(part, index).find(closer) == TextView::npos) ++index;
  // The cache records where this search started and what it found, for the next opener of the same
  // kind.
  cache = {from, index, true};
  return index;
}

double MusicPiece::ReadLength(Part& part, TextView lengthText) const {
  // Tied lengths add up: 4＾8 at tempo 120 is 0.5 + 0.25 = 0.75 s. Each piece also sets the
  // default, so the last one becomes it.
  if (lengthText.find(kTie) != TextView::npos) {
    double total = 0;
    size_t start = 0;
    for (;;) {
      const size_t tie = lengthText.find(kTie, start);
      total += ReadLength(part, lengthText.substr(start, tie == TextView::npos ? TextView::npos : tie - start));
      if (tie == TextView::npos) return total;
      start = tie + 1;
    }
  }
  // An empty length uses the part's default, undotted; the default starts at 4.
  if (lengthText.empty()) return NoteSeconds(part.defaultLength, false);
  Text narrow(lengthText);
  for (char16_t& c : narrow) {
    // Full-width digits become ASCII digits before the numeric test.
    if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(u'0' + (c - u'０'));
  }
  // Non-numeric text takes no time and keeps the default.
  if (!engine::IsNumericText(narrow)) return 0;
  part.defaultLength = static_cast<int>(std::trunc(std::clamp(engine::ToNumber(narrow), -32768.0, 32767.0)));
  // The whole part of the number becomes the default, and a dot anywhere in the text makes the
  // note dotted.
  return NoteSeconds(part.defaultLength, narrow.find(u'.') != Text::npos);
}

// Only 1, 2, 4, 8, 16 and 32 are note values; any other value gives 0 s. A quarter note lasts
// 60/tempo seconds: at tempo 90, an eighth is 0.333 s, and dotted it is 0.5 s.
double MusicPiece::NoteSeconds(int noteValue, bool dotted) const {
  double beats = 0;
  switch (noteValue) {
    case 1: beats = 4; break;
    case 2: beats = 2; break;
    case 4: beats = 1; break;
    case 8: beats = 0.5; break;
    case 16: beats = 0.25; break;
    case 32: beats = 0.125; break;
    default: return 0;
  }
  const double seconds = beats * 60.0 / tempo_;
  // A negative tempo would give negative seconds; max holds the result at zero.
  return std::max(0.0, dotted ? seconds * 1.5 : seconds);
}

std::vector<TimedMessage> RenderPiece(TextView notation, int instrument, int tempo,
                                      std::vector<NotationProblem>* problems) {
  // Program changes are stamped at time 0. The virtual clock jumps straight to each next step, and
  // the final note-offs take the time of the last step.
  MusicPiece piece(notation, instrument, tempo);
  std::vector<TimedMessage> sent;
  std::vector<NotationProblem> found;
  for (const MidiMessage& change : piece.Start()) sent.push_back({0, change});
  int64_t now = 0;
  while (!piece.Finished()) {
    piece.Advance(now, sent, found);
    if (piece.Finished()) break;
    now = std::max(now, piece.NextStepMs());
  }
  for (const MidiMessage& off : piece.SilenceAll()) sent.push_back({now, off});
  if (problems) *problems = std::move(found);
  return sent;
}

}  // namespace rvk::media
