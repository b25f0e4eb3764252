/*
 * Converts text between half and full width and between katakana and hiragana, one UTF-16 unit at
 * a time. ASCII moves by the fixed offset 0xFEE0 between U+0021..U+007E and U+FF01..U+FF5E, except
 * the four characters in kSpecials, whose full forms sit elsewhere. Half-width katakana map
 * through kFullForHalfKana, indexed from U+FF61. A voiced full-width kana becomes two half-width
 * characters, its base and a mark, and ToFullWidth joins such a pair back into one. The helpers
 * depend on the katakana block's layout: a voiced kana follows its base by one and a semi-voiced
 * one by two.
 */
#include "library/text/width_and_kana.h"

namespace rvk::library {

namespace {

// Half-width katakana U+FF61..U+FF9F and the full-width characters they stand for.
constexpr char16_t kHalfKanaBase = 0xFF61;
// Read through a terminating null in PlainHalfKana, and by offset from kHalfKanaBase in
// ToFullWidth, so a character's position here is its half-width code minus U+FF61.
constexpr char16_t kFullForHalfKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨ"
    u"ラリルレロワン゛゜";
constexpr char16_t kVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedMark = 0xFF9F;  // ﾟ

// ASCII characters whose full-width form is not the plain U+FF01.. offset.
struct Special {
  char16_t half;
  char16_t full;
};
constexpr Special kSpecials[] = {{u' ', u'　'}, {u'\'', u'’'}, {u'"', u'”'}, {u'\\', u'￥'}};

constexpr TextView kVoiceable = u"カキクケコサシスセソタチツテトハヒフヘホウ";
constexpr TextView kSemiVoiceable = u"ハヒフヘホ";

bool CanBeVoiced(char16_t kana) { return kVoiceable.find(kana) != TextView::npos; }
bool CanBeSemiVoiced(char16_t kana) { return kSemiVoiceable.find(kana) != TextView::npos; }
// カ (U+30AB) + 1 is ガ (U+30AC). ウ is the one base whose voiced form ヴ is not next to it, so it is
// mapped directly.
char16_t Voiced(char16_t kana) { return kana == u'ウ' ? u'ヴ' : static_cast<char16_t>(kana + 1); }
// ハ (U+30CF) + 2 is パ (U+30D1); only the ハ row is accepted, through CanBeSemiVoiced.
char16_t SemiVoiced(char16_t kana) { return static_cast<char16_t>(kana + 2); }

// A linear search of the table; 0 means the kana has no single half-width form, which is true of
// every voiced kana.
char16_t PlainHalfKana(char16_t full) {
  for (size_t i = 0; kFullForHalfKana[i]; ++i) {
    if (kFullForHalfKana[i] == full) return static_cast<char16_t>(kHalfKanaBase + i);
  }
  return 0;
}

// The half-width kana for a full-width one, or 0; a voiced kana gives its base and sets `mark`.
char16_t HalfKanaFor(char16_t full, char16_t& mark) {
  mark = 0;
  if (const char16_t half = PlainHalfKana(full)) return half;
  // Walks every voiceable base and compares its derived forms, so ガ finds カ and returns ｶ with
  // mark ﾞ, and パ finds ハ with mark ﾟ.
  for (char16_t base : kVoiceable) {
    if (Voiced(base) == full) {
      mark = kVoicedMark;
      return PlainHalfKana(base);
    }
    if (CanBeSemiVoiced(base) && SemiVoiced(base) == full) {
      mark = kSemiVoicedMark;
      return PlainHalfKana(base);
    }
  }
  return 0;
}

}  // namespace

Text ToHalfWidth(TextView text) {
  Text out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Checked first so that plain ASCII costs one comparison.
    if (c < 0x80) {  // already half-width; the common case
      out += c;
      continue;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
      out += static_cast<char16_t>(c - 0xFEE0);
      continue;
    }
    bool special = false;
    // The loop keeps going after a match, but the table holds no repeated values, so at most one
    // character is appended.
    for (const Special& s : kSpecials) {
      if (s.full == c) {
        out += s.half;
        special = true;
      }
    }
    if (special) continue;
    char16_t mark;
    // Only the CJK symbols and kana block has half-width forms left; kanji and the rest pass through.
    if (c < 0x3000 || c > 0x30FF) {
      out += c;
      continue;
    }
    // A voiced kana gives two characters: ガ becomes ｶﾞ.
    if (const char16_t half = HalfKanaFor(c, mark)) {
      out += half;
      if (mark) out += mark;
      continue;
    }
    out += c;
  }
  return out;
}

Text ToFullWidth(TextView text) {
  Text out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    bool special = false;
    for (const Special& s : kSpecials) {
      if (s.half == c) {
        out += s.full;
        special = true;
      }
    }
    if (special) continue;
    // Example: 'A' (0x41) + 0xFEE0 is 'Ａ' (0xFF21).
    if (c >= 0x21 && c <= 0x7E) {
      out += static_cast<char16_t>(c + 0xFEE0);
    } else if (c >= kHalfKanaBase && c <= kSemiVoicedMark) {
      // The range check on the line above keeps this index inside U+FF61..U+FF9F.
      char16_t full = kFullForHalfKana[c - kHalfKanaBase];
      const char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
      // The mark is consumed only when the kana can take it. Otherwise ｱﾞ stays two characters,
      // and the mark is converted on its own through the table on the next pass.
      if (next == kVoicedMark && CanBeVoiced(full)) {
        full = Voiced(full);
        ++i;
      } else if (next == kSemiVoicedMark && CanBeSemiVoiced(full)) {
        full = SemiVoiced(full);
        ++i;
      }
      out += full;
    } else {
      out += c;
    }
  }
  return out;
}

Text ToHiragana(TextView text) {
  Text out(text);
  for (auto& c : out) {
    if (c >= u'ァ' && c <= u'ン') {
      // Katakana ァ..ン lie 0x60 above hiragana ぁ..ん, and so do the iteration marks ヽ ヾ above ゝ ゞ.
      c = static_cast<char16_t>(c - 0x60);
    } else if (c == u'ヽ' || c == u'ヾ') {
      c = static_cast<char16_t>(c - 0x60);
    }
  }
  return out;
}

Text ToKatakana(TextView text) {
  Text out(text);
  for (auto& c : out) {
    if ((c >= u'ぁ' && c <= u'ん') || c == u'ゝ' || c == u'ゞ') c = static_cast<char16_t>(c + 0x60);
  }
  return out;
}

}  // namespace rvk::library
