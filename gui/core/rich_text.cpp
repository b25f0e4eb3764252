/*
 * Turns rich-text-format text into a RichDocument and back. Reader walks the input one character
 * at a time and keeps a stack of State copies, so each { group inherits its enclosing group's
 * formatting and each } restores it. Control words change the top State or switch it to a font,
 * colour or ignored destination. Text goes through Put into the last paragraph's runs, and a new
 * run starts whenever the look changes. WriteRtf first builds font and colour tables from the
 * runs, then writes each paragraph with its runs as groups that begin with \plain.
 */
#include "gui/core/rich_text.h"

#include <algorithm>
#include <map>

#include "lang/engine/numbers.h"
#include "library/encodings/cp932.h"

namespace rvk::gui {
namespace {

// How deep groups may nest before the reader stops descending (a hostile file cannot exhaust the stack: groups
// are kept in a vector, and this bounds its size).
constexpr size_t kDeepestGroup = 1000;

// One group's formatting. A { pushes a copy of the enclosing State, so anything set inside a group
// is gone after its closing brace.
struct State {
  RichRun look;
  int alignment = 0, leftIndent = 0, rightIndent = 0, firstIndent = 0;
  int fontNumber = -1;
  int skipChars = 1;     // \ucN: characters that follow \uN
  bool skip = false;     // inside a destination we do not keep (\*, fonttbl entries, pictures …)
  enum Destination { kText, kFontTable, kColourTable, kIgnored } destination = kText;
};

class Reader {
 public:
  explicit Reader(TextView rtf) : rtf_(rtf) {}

  // The bottom State is pushed before reading, and EndGroup never pops it, so Top() has an element
  // even when there are more } than {. Past kDeepestGroup a { only raises ignoredDepth_ and its
  // matching } lowers it again, so no State is pushed. Characters, bytes and control words are
  // dropped while that count is above zero.
  RichDocument Read() {
    states_.push_back(State{});
    document_.paragraphs.emplace_back();
    while (at_ < rtf_.size()) {
      const char16_t c = rtf_[at_++];
      if (c == u'{') {
        if (states_.size() >= kDeepestGroup) {
          ++ignoredDepth_;
          continue;
        }
        states_.push_back(states_.back());
      } else if (c == u'}') {
        if (ignoredDepth_ > 0) {
          --ignoredDepth_;
          continue;
        }
        EndGroup();
      } else if (c == u'\\') {
        ControlWord();
      } else if (c == u'\r' || c == u'\n') {
        // Line ends in the file are not text.
      } else if (ignoredDepth_ == 0) {
        Character(c);
      }
    }
    // Bytes still waiting at the end of the input are decoded here, so a document cut short after
    // \'hh escapes keeps them.
    FlushBytes();
    // Without any \rtf word the input is taken as plain text, braces and backslashes included.
    if (!hadRtf_) return PlainParagraphs();
    return document_;
  }

 private:
  State& Top() { return states_.back(); }

  // Each LF starts a paragraph and each CR is dropped, so "a{b}\r\nc" becomes the paragraphs
  // "a{b}" and "c". A paragraph's text is one run with the default look.
  RichDocument PlainParagraphs() {
    RichDocument plain;
    plain.paragraphs.emplace_back();
    for (char16_t c : rtf_) {
      if (c == u'\r') continue;
      if (c == u'\n') {
        plain.paragraphs.emplace_back();
        continue;
      }
      auto& runs = plain.paragraphs.back().runs;
      if (runs.empty()) runs.emplace_back();
      runs.back().text += c;
    }
    return plain;
  }

  void EndGroup() {
    FlushBytes();
    // fontNumber_ >= 0 means an entry opened with \f has not yet been ended by ';', so its name is
    // stored before the group's State is popped.
    if (Top().destination == State::kFontTable && fontNumber_ >= 0) {
      // A font entry ends with ; inside its group or at the group's end.
      CommitFont();
    }
    if (states_.size() > 1) states_.pop_back();
  }

  // Trailing semicolons and spaces are cut from the name, so "Arial " is stored as "Arial". An
  // entry with a number already in fonts_ replaces the earlier name.
  void CommitFont() {
    Text name = fontName_;
    while (!name.empty() && (name.back() == u';' || name.back() == u' ')) name.pop_back();
    if (fontNumber_ >= 0) fonts_[fontNumber_] = name;
    fontName_.clear();
    fontNumber_ = -1;
  }

  // at_ points just past the backslash. \'hh adds one byte, and the two characters after the quote
  // are consumed even when they are not hex digits. Any other non-letter is a control symbol.
  // Otherwise the word is up to 32 letters, then an optional minus sign and digits.
  void ControlWord() {
    if (at_ >= rtf_.size()) return;
    const char16_t c = rtf_[at_];
    if (c == u'\'') {
      ++at_;
      if (at_ + 2 <= rtf_.size()) {
        const int high = Hex(rtf_[at_]), low = Hex(rtf_[at_ + 1]);
        at_ += 2;
        if (high >= 0 && low >= 0 && ignoredDepth_ == 0) Byte(static_cast<char>(high * 16 + low));
      }
      return;
    }
    if (!IsLetter(c)) {
      ++at_;
      if (ignoredDepth_ > 0) return;
      // \* marks the whole group's destination as ignored. \\, \{ and \} are literal characters,
      // \~ is a no-break space, and a backslash before a line end breaks the paragraph.
      if (c == u'*') {
        Top().destination = State::kIgnored;
      } else if (c == u'\\' || c == u'{' || c == u'}') {
        Character(c);
      } else if (c == u'~') {
        Character(u'\u00A0');
      } else if (c == u'\r' || c == u'\n') {
        Paragraph();
      }
      return;
    }
    const size_t start = at_;
    while (at_ < rtf_.size() && IsLetter(rtf_[at_]) && at_ - start < 32) ++at_;
    const Text word(rtf_.substr(start, at_ - start));
    bool hasNumber = false;
    long number = 0;
    bool negative = false;
    if (at_ < rtf_.size() && rtf_[at_] == u'-') {
      negative = true;
      ++at_;
    }
    while (at_ < rtf_.size() && rtf_[at_] >= u'0' && rtf_[at_] <= u'9') {
      // Digits are still consumed once the value reaches 100000000 but no longer added, so a long
      // run of digits cannot overflow long or int.
      if (number < 100000000) number = number * 10 + (rtf_[at_] - u'0');
      hasNumber = true;
      ++at_;
    }
    if (negative) number = -number;
    if (at_ < rtf_.size() && rtf_[at_] == u' ') ++at_;  // the delimiting space belongs to the word
    if (ignoredDepth_ == 0) Apply(word, hasNumber, static_cast<int>(number));
  }

  void Apply(const Text& word, bool hasNumber, int n) {
    State& s = Top();
    // A toggle is on with no number or a non-zero one, so \b and \b1 set bold while \b0 clears it.
    const bool on = !hasNumber || n != 0;
    if (word == u"rtf") {
      hadRtf_ = true;
    } else if (word == u"fonttbl") {
      s.destination = State::kFontTable;
    } else if (word == u"colortbl") {
      s.destination = State::kColourTable;
      // A new colour table replaces any earlier one, and the pending red, green and blue start
      // again at 0.
      colours_.clear();
      red_ = green_ = blue_ = 0;
    } else if (word == u"stylesheet" || word == u"info" || word == u"pict" || word == u"header" ||
               word == u"footer" || word == u"object" || word == u"listtable" || word == u"listoverridetable" ||
               word == u"generator") {
      s.destination = State::kIgnored;
    } else if (s.destination == State::kColourTable) {
      if (word == u"red") red_ = n;
      if (word == u"green") green_ = n;
      if (word == u"blue") blue_ = n;
    } else if (s.destination == State::kFontTable) {
      if (word == u"f") {
        // An \f inside the table that follows an entry not ended by ';' stores that entry first.
        if (fontNumber_ >= 0) CommitFont();
        fontNumber_ = n;
      }
    } else if (word == u"f") {
      s.fontNumber = n;
      // A font number missing from the table gives the empty, default font.
      s.look.font = fonts_.count(n) ? fonts_[n] : Text();
    } else if (word == u"fs") {
      // \fs counts half points, so \fs24 is 12 points. \fs with no number resets the size to the
      // default 0.
      s.look.size = hasNumber ? n / 2.0 : 0;
    } else if (word == u"b") {
      s.look.bold = on;
    } else if (word == u"i") {
      s.look.italic = on;
    } else if (word == u"ul") {
      s.look.underline = on;
    } else if (word == u"ulnone") {
      s.look.underline = false;
    } else if (word == u"strike") {
      s.look.strikeOut = on;
    } else if (word == u"protect") {
      s.look.protect = on;
    } else if (word == u"cf") {
      // Entry 0 of the table is the automatic colour.
      s.look.hasColour = n >= 1 && static_cast<size_t>(n) < colours_.size();
      // The leading ';' of a table stores entry 0. With ";\red255\green0\blue0;", colours_ holds
      // two entries: \cf1 takes the red, and \cf0 or \cf2 give no colour.
      s.look.colour = s.look.hasColour ? colours_[n] : 0;
    } else if (word == u"plain") {
      // \plain resets the character look only. Alignment and indents stay until \pard.
      s.look = RichRun{};
    } else if (word == u"pard") {
      s.alignment = 0;
      s.leftIndent = s.rightIndent = s.firstIndent = 0;
    } else if (word == u"ql") {
      s.alignment = 0;
    } else if (word == u"qr") {
      s.alignment = 1;
    } else if (word == u"qc") {
      s.alignment = 2;
    } else if (word == u"li") {
      s.leftIndent = n;
    } else if (word == u"ri") {
      s.rightIndent = n;
    } else if (word == u"fi") {
      s.firstIndent = n;
    } else if (word == u"par" || word == u"line") {
      Paragraph();
    } else if (word == u"tab") {
      Character(u'\t');
    } else if (word == u"uc") {
      s.skipChars = std::clamp(n, 0, 8);
    } else if (word == u"u") {
      FlushBytes();
      Character(static_cast<char16_t>(n < 0 ? n + 65536 : n));
      SkipFallback(s.skipChars);
    }
  }

  // The characters that stand in for \uN in readers that do not know it.
  void SkipFallback(int count) {
    // A \'hh escape counts as one fallback character and skips four characters. A brace stops the
    // skipping, so group nesting stays intact.
    for (int i = 0; i < count && at_ < rtf_.size(); ++i) {
      if (rtf_[at_] == u'\\' && at_ + 1 < rtf_.size() && rtf_[at_ + 1] == u'\'') {
        at_ += std::min<size_t>(4, rtf_.size() - at_);
      } else if (rtf_[at_] == u'{' || rtf_[at_] == u'}') {
        return;
      } else {
        ++at_;
      }
    }
  }

  void Byte(char byte) { bytes_ += byte; }

  // Bytes of \'hh escapes become characters of the system code page together, as double-byte pairs.
  void FlushBytes() {
    if (bytes_.empty()) return;
    const Text decoded = DecodeCp932(bytes_);
    bytes_.clear();
    for (char16_t c : decoded) Put(c);
  }

  void Character(char16_t c) {
    FlushBytes();
    Put(c);
  }

  // In the font table, characters build the name until ';' stores it. In the colour table only ';'
  // matters: it appends the pending colour and resets it. In text, the paragraph's settings are
  // rewritten at every character, so a paragraph takes the values in force at its last character.
  void Put(char16_t c) {
    State& s = Top();
    switch (s.destination) {
      case State::kIgnored: return;
      case State::kFontTable:
        if (c == u';') {
          CommitFont();
        } else {
          fontName_ += c;
        }
        return;
      case State::kColourTable:
        if (c == u';') {
          colours_.push_back(MakeColour(red_, green_, blue_));
          red_ = green_ = blue_ = 0;
        }
        return;
      case State::kText: break;
    }
    RichParagraph& paragraph = document_.paragraphs.back();
    paragraph.alignment = s.alignment;
    paragraph.leftIndent = s.leftIndent;
    paragraph.rightIndent = s.rightIndent;
    paragraph.firstIndent = s.firstIndent;
    if (paragraph.runs.empty() || !paragraph.runs.back().SameLook(s.look)) {
      RichRun run = s.look;
      run.text.clear();
      paragraph.runs.push_back(run);
    }
    paragraph.runs.back().text += c;
  }

  // An empty paragraph gets its settings here, because Put never ran for it. Breaks inside a font
  // table, colour table or ignored destination are dropped.
  void Paragraph() {
    FlushBytes();
    if (Top().destination != State::kText) return;
    RichParagraph& paragraph = document_.paragraphs.back();
    const State& s = Top();
    if (paragraph.runs.empty()) {
      paragraph.alignment = s.alignment;
      paragraph.leftIndent = s.leftIndent;
      paragraph.rightIndent = s.rightIndent;
      paragraph.firstIndent = s.firstIndent;
    }
    document_.paragraphs.emplace_back();
  }

  static bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
  static int Hex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }
  static Text DecodeCp932(const std::string& bytes) { return encodings::DecodeCp932(bytes); }

  TextView rtf_;
  size_t at_ = 0;
  // The number of { opened past kDeepestGroup that are not yet closed.
  size_t ignoredDepth_ = 0;
  std::vector<State> states_;
  RichDocument document_;
  std::map<int, Text> fonts_;
  // The number of the font-table entry being read, or -1 between entries.
  int fontNumber_ = -1;
  Text fontName_;
  std::vector<ColourValue> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  // \'hh bytes not yet decoded. Keeping them together lets a CP932 double-byte pair decode as one
  // character.
  std::string bytes_;
  // Set by an \rtf word anywhere in the input, not only at its start.
  bool hadRtf_ = false;
};

void AppendAscii(Text& out, std::string_view ascii) {
  for (char c : ascii) out += static_cast<char16_t>(c);
}

void AppendNumber(Text& out, long number) { AppendAscii(out, std::to_string(number)); }

void AppendEscaped(Text& out, char16_t c) {
  if (c == u'\\' || c == u'{' || c == u'}') {
    out += u'\\';
    out += c;
  } else if (c == u'\t') {
    AppendAscii(out, "\\tab ");
  } else if (c >= 0x20 && c < 0x7F) {
    out += c;
  } else {
    const std::string bytes = encodings::EncodeCp932(TextView(&c, 1));
    if (encodings::DecodeCp932(bytes) == Text(1, c)) {
      static const char kHex[] = "0123456789abcdef";
      for (unsigned char byte : bytes) {
        AppendAscii(out, "\\'");
        out += static_cast<char16_t>(kHex[byte >> 4]);
        out += static_cast<char16_t>(kHex[byte & 15]);
      }
    } else {
      AppendAscii(out, "\\u");
      AppendNumber(out, static_cast<int16_t>(c));
      out += u'?';
    }
  }
}

}  // namespace

RichDocument ReadRtf(TextView rtf) { return Reader(rtf).Read(); }

// The font table starts with an empty name, so a named font gets number 1 or higher and a run with
// no font writes no \f. The written colour table starts with ';', so colours[i] is referred to as
// \cf(i+1), which matches the reader's automatic entry 0.
Text WriteRtf(const RichDocument& document) {
  // Font and colour tables of what the runs use, in order of first use.
  std::vector<Text> fonts{u""};
  std::vector<ColourValue> colours;
  for (const RichParagraph& paragraph : document.paragraphs) {
    for (const RichRun& run : paragraph.runs) {
      if (!run.font.empty() && std::find(fonts.begin(), fonts.end(), run.font) == fonts.end()) fonts.push_back(run.font);
      if (run.hasColour && std::find(colours.begin(), colours.end(), run.colour) == colours.end()) {
        colours.push_back(run.colour);
      }
    }
  }
  Text out;
  AppendAscii(out, "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl");
  for (size_t i = 0; i < fonts.size(); ++i) {
    AppendAscii(out, "{\\f");
    AppendNumber(out, static_cast<long>(i));
    AppendAscii(out, "\\fcharset128 ");
    for (char16_t c : fonts[i]) AppendEscaped(out, c);
    AppendAscii(out, ";}");
  }
  AppendAscii(out, "}{\\colortbl ;");
  for (ColourValue colour : colours) {
    AppendAscii(out, "\\red");
    AppendNumber(out, RedOf(colour));
    AppendAscii(out, "\\green");
    AppendNumber(out, GreenOf(colour));
    AppendAscii(out, "\\blue");
    AppendNumber(out, BlueOf(colour));
    out += u';';
  }
  AppendAscii(out, "}\r\n");
  for (size_t p = 0; p < document.paragraphs.size(); ++p) {
    const RichParagraph& paragraph = document.paragraphs[p];
    AppendAscii(out, "\\pard");
    if (paragraph.alignment == 1) AppendAscii(out, "\\qr");
    if (paragraph.alignment == 2) AppendAscii(out, "\\qc");
    if (paragraph.leftIndent != 0) AppendAscii(out, "\\li"), AppendNumber(out, paragraph.leftIndent);
    if (paragraph.rightIndent != 0) AppendAscii(out, "\\ri"), AppendNumber(out, paragraph.rightIndent);
    if (paragraph.firstIndent != 0) AppendAscii(out, "\\fi"), AppendNumber(out, paragraph.firstIndent);
    for (const RichRun& run : paragraph.runs) {
      AppendAscii(out, "{\\plain");
      if (!run.font.empty()) {
        AppendAscii(out, "\\f");
        AppendNumber(out, static_cast<long>(std::find(fonts.begin(), fonts.end(), run.font) - fonts.begin()));
      }
      // Points are doubled and rounded to half points, so 10.5 becomes \fs21.
      if (run.size > 0) AppendAscii(out, "\\fs"), AppendNumber(out, static_cast<long>(run.size * 2 + 0.5));
      if (run.bold) AppendAscii(out, "\\b");
      if (run.italic) AppendAscii(out, "\\i");
      if (run.underline) AppendAscii(out, "\\ul");
      if (run.strikeOut) AppendAscii(out, "\\strike");
      if (run.protect) AppendAscii(out, "\\protect");
      if (run.hasColour) {
        AppendAscii(out, "\\cf");
        AppendNumber(out, static_cast<long>(std::find(colours.begin(), colours.end(), run.colour) - colours.begin() + 1));
      }
      // The space ends the last control word, so text that begins with a letter or digit is not
      // read as part of it.
      out += u' ';
      for (char16_t c : run.text) AppendEscaped(out, c);
      out += u'}';
    }
    // \par goes only between paragraphs, so reading the text back gives the same number of
    // paragraphs.
    if (p + 1 < document.paragraphs.size()) AppendAscii(out, "\\par\r\n");
  }
  AppendAscii(out, "}");
  return out;
}

// CR LF goes between paragraphs, never after the last one. Formatting is dropped.
Text PlainText(const RichDocument& document) {
  Text text;
  for (size_t p = 0; p < document.paragraphs.size(); ++p) {
    if (p > 0) text += u"\r\n";
    for (const RichRun& run : document.paragraphs[p].runs) text += run.text;
  }
  return text;
}

}  // namespace rvk::gui
