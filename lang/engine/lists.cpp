/*
 * Implements the list, table and dictionary conventions on plain text. Items are cut and joined
 * with escaping so that a separator inside an item survives, and tables are cut at CR LF. A
 * dictionary line is found by searching for a line break followed by the key and "="; DictGet and
 * DictSet prefix the text with a line break so the first line matches like any other.
 */
#include "lang/engine/lists.h"

#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::engine {

namespace {

void ReplaceAll(Text& text, TextView from, TextView to) {
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not rewritten again.
  for (size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Tests for the characters EscapeItem rewrites, and also a lone CR or LF; ItemsToList escapes a
// numeric item that holds one.
bool HoldsSeparator(TextView item) { return item.find_first_of(u",、，\r\n") != TextView::npos; }

}  // namespace

Text EscapeItem(TextView item) {
  Text escaped;
  escaped.reserve(item.size());
  for (size_t i = 0; i < item.size(); ++i) {
    switch (item[i]) {
      case u'、':
        escaped += u"{//}";
        break;
      case u',':
        escaped += u"{**}";
        break;
      case u'，':
        escaped += u"{*/}";
        break;
      case u'\r':
        // Only the CR LF pair is escaped and a lone CR is copied, so "a\rb" stays as it is while
        // "a\r\nb" becomes "a{*n}b".
        if (i + 1 < item.size() && item[i + 1] == u'\n') {
          escaped += u"{*n}";
          ++i;
        } else {
          escaped += u'\r';
        }
        break;
      default:
        escaped += item[i];
    }
  }
  return escaped;
}

Text UnescapeItem(TextView item) {
  Text text(item);
  // Every escape begins with "{", so text without one is returned without the four replacement
  // passes.
  if (text.find(u'{') == Text::npos) return text;
  ReplaceAll(text, u"{//}", u"、");
  ReplaceAll(text, u"{**}", u",");
  ReplaceAll(text, u"{*/}", u"，");
  ReplaceAll(text, u"{*n}", kLineBreak);
  return text;
}

void NormaliseListSeparators(Text& text) {
  for (char16_t& c : text) {
    if (c == u'、' || c == u'，') c = u',';
  }
}

std::vector<Text> ListToItems(TextView list) {
  Text text(list);
  // After this only "," separates, so "a、b，c" gives three items.
  NormaliseListSeparators(text);
  std::vector<Text> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    // With no comma left the item runs to the end: "a,,b" yields "a", "" and "b", and a trailing
    // comma yields a final empty item.
    TextView item = TextView(text).substr(start, comma == Text::npos ? Text::npos : comma - start);
    items.push_back(IsNumericText(item) ? Text(item) : UnescapeItem(item));
    if (comma == Text::npos) break;
    start = comma + 1;
  }
  return items;
}

Text ItemsToList(const std::vector<Text>& items, TextView separator) {
  Text list;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += separator;
    const Text& item = items[i];
    // "1,000" is numeric but holds ",", so it is written as "1{**}000"; ListToItems does not find
    // that numeric and unescapes it back to "1,000" instead of cutting it in two.
    list += IsNumericText(item) && !HoldsSeparator(item) ? item : EscapeItem(item);
  }
  return list;
}

std::vector<Text> SplitList(TextView text, Engine* evaluator) {
  std::vector<Text> items = SplitArguments(text);
  // Each part is escaped after evaluation, so a separator inside an evaluated value does not split
  // it.
  for (Text& item : items) item = EscapeItem(evaluator ? evaluator->EvaluatePhrase(item) : item);
  // A lone item is handed back as its plain, unescaped value.
  if (items.size() == 1) items[0] = UnescapeItem(items[0]);
  return items;
}

std::vector<Text> SplitLines(TextView text) {
  std::vector<Text> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kLineBreak, start);
    lines.emplace_back(text.substr(start, end == TextView::npos ? TextView::npos : end - start));
    if (end == TextView::npos) break;
    start = end + kLineBreak.size();
  }
  return lines;
}

Text DictGet(TextView dictionary, TextView key) {
  // The needle, a line break, the key and "=", matches only at a line start, so key "a" does not
  // match a line "ba=1", and the added leading line break lets the first line match too.
  Text padded(kLineBreak);
  padded += dictionary;
  Text needle(kLineBreak);
  needle += key;
  needle += u'=';
  const size_t at = padded.find(needle);
  if (at == Text::npos) return {};
  const size_t start = at + needle.size();
  const size_t end = padded.find(kLineBreak, start);
  // The value runs to the next line break, or to the end of the text for the last line.
  return DictValue(TextView(padded).substr(start, end == Text::npos ? Text::npos : end - start));
}

Text DictValue(TextView stored) {
  Text value(stored);
  if (value.find(u'{') != Text::npos) ReplaceAll(value, u"{/n}", kLineBreak);
  return value;
}

Text DictSet(TextView dictionary, TextView key, TextView value) {
  Text stored(value);
  // Line breaks inside the value become "{/n}" so the value stays on one line; DictValue reverses
  // this.
  ReplaceAll(stored, kLineBreak, u"{/n}");
  Text line(key);
  line += u'=';
  if (dictionary.empty()) return line + stored;

  Text padded(kLineBreak);
  padded += dictionary;
  padded += kLineBreak;
  const Text needle = Text(kLineBreak) + line;
  const size_t at = padded.find(needle);
  // An absent key is appended as a new last line.
  if (at == Text::npos) return Text(dictionary) + Text(kLineBreak) + line + stored;
  // The padding guarantees a line end after the value and keeps the dictionary's own text around the line.
  const size_t start = at + needle.size();
  const size_t end = padded.find(kLineBreak, start);
  // Both paddings are dropped: for "a=1\r\nb=2" with key "a" and value "9", the kept parts are
  // "a=" and "\r\nb=2", giving "a=9\r\nb=2".
  return padded.substr(kLineBreak.size(), start - kLineBreak.size()) + stored +
         padded.substr(end, padded.size() - kLineBreak.size() - end);
}

std::vector<Text> DictKeys(TextView dictionary) {
  std::vector<Text> keys = SplitLines(dictionary);
  for (Text& line : keys) {
    const size_t equals = line.find(u'=');
    line = equals == Text::npos ? Text() : line.substr(0, equals);
  }
  return keys;
}

IndexedName ParseIndexedName(TextView target) {
  IndexedName result;
  // The full-width parenthesis is looked for first, so it wins even when a half-width one comes
  // earlier.
  size_t open = target.find(u'（');
  if (open == TextView::npos) open = target.find(u'(');
  if (open == TextView::npos) {
    result.name = target;
    return result;
  }
  result.indexed = true;
  result.name = reader::TrimSpaces(target.substr(0, open));
  // The last closing parenthesis is taken, so brackets nested in the index stay inside it:
  // "x(f(1))" gives index "f(1)".
  size_t close = target.rfind(u'）');
  if (close == TextView::npos) close = target.rfind(u')');
  // Without a closing parenthesis after the opening one, the result is marked indexed but not
  // closed, and its index stays empty.
  if (close == TextView::npos || close < open) return result;
  result.closed = true;
  result.index = target.substr(open + 1, close - open - 1);
  return result;
}

}  // namespace rvk::engine
