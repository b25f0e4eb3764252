// Reading and writing variables, with the list, table and dictionary indexes of targets such as 名前（2）,
// 表（1,3）, 辞書（「鍵」）.
#include <cmath>
#include <optional>

#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/phrase_plan.h"
#include "lang/engine/text_limit.h"
#include "lang/reader/brackets.h"

namespace rvk::engine {

namespace {

// A store never grows a value beyond this many items or lines: a mistyped huge index must not exhaust memory.
constexpr int64_t kMaxStoreIndex = 1 << 24;

struct Index {
  bool numeric = false;  // false: the value is a dictionary and `key` the key
  Text key;
  int64_t first = 0;
  bool twoIndices = false;
  int64_t second = 0;  // a second index that is not numeric counts as 0, the whole line
};

// `number`, when known, is what the text reads as: the text is not read again.
int64_t WholeIndex(const Text& numeric, const std::optional<double>& number) {
  const double value = std::nearbyint(number ? *number : ToNumber(numeric));  // halves to even
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

// `evaluate(plan, &number)` gives a part's text and, when it knows it, the number the text reads as.
template <class Evaluate>
Index ReadIndex(Engine& engine, TextView indexText, Evaluate&& evaluate) {
  ArgumentList scratch;
  const ArgumentList& parts = engine.ArgumentParts(indexText, scratch);
  Index index;
  std::optional<double> number;
  index.key = evaluate(*parts.plans[0], &number);
  index.numeric = IsNumericText(index.key);
  if (index.numeric) index.first = WholeIndex(index.key, number);
  if (parts.parts.size() >= 2) {
    std::optional<double> secondNumber;
    const Text second = evaluate(*parts.plans[1], &secondNumber);
    index.twoIndices = true;
    index.second = IsNumericText(second) ? WholeIndex(second, secondNumber) : 0;
  }
  return index;
}

bool IsItemSeparator(char16_t c) { return c == u',' || c == u'、' || c == u'，'; }

// Item k (0-based) of a comma text as stored (escaped); "、" and "，" separate as "," does. "" past the end.
TextView ItemOf(TextView text, size_t k) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsItemSeparator(text[i])) continue;
    if (k == 0) return text.substr(start, i - start);
    --k;
    start = i + 1;
  }
  return k == 0 ? text.substr(start) : TextView();
}

// Line r (0-based) of a text; "" past the end.
TextView LineOf(TextView text, size_t r) {
  size_t start = 0;
  for (; r > 0; --r) {
    const size_t end = text.find(kLineBreak, start);
    if (end == TextView::npos) return {};
    start = end + kLineBreak.size();
  }
  const size_t end = text.find(kLineBreak, start);
  return text.substr(start, end == TextView::npos ? TextView::npos : end - start);
}

Text ReadableItem(TextView item) { return IsNumericText(item) ? Text(item) : UnescapeItem(item); }

Text Normalised(TextView text) {
  Text normalised(text);
  NormaliseListSeparators(normalised);
  return normalised;
}

// Item k (0-based) of a comma text, read back; k = -1 is the whole text with its separators made ",".
Text PickItem(Engine& engine, TextView name, TextView text, int64_t k) {
  if (k == -1) return Normalised(text);
  if (k < -1) {
    engine.ReportError(37, kWarningIcon, Text(name));
    return {};
  }
  return ReadableItem(ItemOf(text, static_cast<size_t>(k)));
}

// Sets item k (0-based) of a comma text to `value`, extending the list with empty items as needed; k = -1
// replaces the whole text. Nothing when the index is refused (reported).
std::optional<Text> ChangeItem(Engine& engine, TextView name, Text text, int64_t k, TextView value) {
  if (k == -1) return UnescapeItem(value);
  if (k < -1) {
    engine.ReportError(37, kWarningIcon, Text(name));
    return std::nullopt;
  }
  if (k >= kMaxStoreIndex) {
    engine.ReportError(31, kWarningIcon, Text(name));
    return std::nullopt;
  }
  NormaliseListSeparators(text);
  std::vector<Text> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    items.push_back(text.substr(start, comma == Text::npos ? Text::npos : comma - start));
    if (comma == Text::npos) break;
    start = comma + 1;
  }
  if (items.size() <= static_cast<size_t>(k)) items.resize(static_cast<size_t>(k) + 1);
  items[static_cast<size_t>(k)] = EscapeItem(value);
  Text joined;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += u',';
    joined += items[i];
  }
  // Ａ（2）は、Ａ doubles the list on every pass.
  if (!TextFits(engine, 0, joined.size(), name)) return std::nullopt;
  return joined;
}

// Keys that the line index answers for exactly: the text search the language defines would otherwise see a key's
// "=" or line break as part of the line around it.
bool IndexableKey(TextView key) {
  return key.find(u'=') == TextView::npos && key.find(kLineBreak) == TextView::npos;
}

Text DictRead(const Value& dictionary, TextView key) {
  IndexedText* index = dictionary.IndexForReading();
  if (!index || !IndexableKey(key)) return DictGet(dictionary.text(), key);
  const size_t line = index->FindKey(key);
  if (line == IndexedText::npos) return {};
  return DictValue(index->Line(line).substr(key.size() + 1));
}

// The dictionary with `key` set to `value`; false (reported) when it would be too long.
bool DictWrite(Engine& engine, TextView name, Value& dictionary, TextView key, TextView value) {
  IndexedText* index = dictionary.IndexForWriting();
  if (!index || !IndexableKey(key)) {
    Text changed = DictSet(dictionary.text(), key, value);
    if (!TextFits(engine, 0, changed.size(), name)) return false;
    dictionary.Set(std::move(changed));
    return true;
  }
  // The line DictSet would write: the value's line breaks become {/n}.
  const Text line = DictSet(u"", key, value);
  const size_t found = index->FindKey(key);
  const size_t row = found != IndexedText::npos ? found : index->Length() == 0 ? 0 : index->LineCount();
  if (!TextFits(engine, 0, index->LengthAfterSetLine(row, line.size()), name)) return false;
  if (row < index->LineCount()) {
    index->SetLine(row, line);
  } else {
    index->AddLine(line);
  }
  return true;
}

// Item k (0-based, >= 0) of the list set to `value`; false (reported) when refused.
bool ItemWrite(Engine& engine, TextView name, Value& list, int64_t k, TextView value) {
  IndexedText* index = list.IndexForWriting();
  if (!index || k < 0 || k >= kMaxStoreIndex) {
    std::optional<Text> changed = ChangeItem(engine, name, list.text(), k, value);
    if (!changed) return false;
    list.Set(std::move(*changed));
    return true;
  }
  const Text item = EscapeItem(value);
  if (!TextFits(engine, 0, index->LengthAfterSetItem(static_cast<size_t>(k), item.size()), name)) return false;
  index->SetItem(static_cast<size_t>(k), item);
  return true;
}

// Item k of line `row` (both 0-based, row >= 0) set to `value`; false (reported) when refused.
bool CellWrite(Engine& engine, TextView name, Value& table, int64_t row, int64_t k, TextView value) {
  if (row >= kMaxStoreIndex) {
    engine.ReportError(31, kWarningIcon, Text(name));
    return false;
  }
  const size_t r = static_cast<size_t>(row);
  if (IndexedText* index = table.IndexForWriting()) {
    std::optional<Text> changed = ChangeItem(engine, name, Text(index->Line(r)), k, value);
    if (!changed) return false;
    if (!TextFits(engine, 0, index->LengthAfterSetLine(r, changed->size()), name)) return false;
    index->SetLine(r, *changed);
    return true;
  }
  std::vector<Text> lines = SplitLines(table.text());
  if (lines.size() <= r) lines.resize(r + 1);
  std::optional<Text> changed = ChangeItem(engine, name, std::move(lines[r]), k, value);
  if (!changed) return false;
  lines[r] = std::move(*changed);
  Text joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += kLineBreak;
    joined += lines[i];
  }
  if (!TextFits(engine, 0, joined.size(), name)) return false;
  table.Set(std::move(joined));
  return true;
}

// The local entry when there is one, else the global entry, made when absent.
VariableTable& HomeOf(Engine& engine, TextView name) {
  return engine.Locals && engine.Locals->Contains(name) ? *engine.Locals : engine.Globals;
}

void SetWholeValue(Engine& engine, TextView name, Text value, std::optional<double> number = std::nullopt) {
  VariableTable& table = HomeOf(engine, name);
  if (number) {
    table.SetWithNumber(name, std::move(value), *number);
  } else {
    table.Set(name, std::move(value));
  }
}

}  // namespace

const VariableEntry* Engine::FindVariableEntry(TextView name) const {
  if (Locals) {
    if (const VariableEntry* local = Locals->FindEntry(name)) return local;
  }
  return Globals.FindEntry(name);
}

const Text* Engine::FindVariable(TextView name) const {
  const VariableEntry* entry = FindVariableEntry(name);
  return entry ? &entry->value.text() : nullptr;
}

const Value* Engine::PlainVariable(TextView phrase) {
  PhrasePlan scratch;
  const PhrasePlan& plan = plans_.Get(phrase, scratch);
  if (plan.kind != PhrasePlan::kLookup || !plan.readVariable || !plan.argument.empty()) return nullptr;
  const VariableEntry* entry = FindVariableEntry(plan.name);
  return entry ? &entry->value : nullptr;
}

VariableTable& Engine::MakeLocals() {
  if (!Locals) Locals = LocalHome;
  return *Locals;
}

Text Engine::ReadVariable(TextView name, bool& notFound, TextView indexText) {
  notFound = false;
  const VariableEntry* entry = name.empty() ? nullptr : FindVariableEntry(name);
  if (!entry) {
    notFound = true;
    return {};
  }
  if (reader::TrimSpaces(indexText).empty()) return entry->value.text();

  const Index index = ReadIndex(*this, indexText, [this](const PhrasePlan& plan, std::optional<double>* number) {
    return EvaluatePlan(plan, number);
  });
  // Evaluating the index may have run code; read the value as it is now.
  static const Value kNothing;
  entry = FindVariableEntry(name);
  const Value& value = entry ? entry->value : kNothing;
  if (!index.numeric) return DictRead(value, index.key);
  if (!index.twoIndices) {
    const int64_t k = index.first - 1;
    if (k < 0) return PickItem(*this, name, value.text(), k);
    if (IndexedText* indexed = value.IndexForReading()) return ReadableItem(indexed->Item(static_cast<size_t>(k)));
    return ReadableItem(ItemOf(value.text(), static_cast<size_t>(k)));
  }
  if (index.first < 0) {
    ReportError(37, kWarningIcon, Text(name));
    return {};
  }
  TextView line;
  if (index.first > 0) {
    const size_t row = static_cast<size_t>(index.first - 1);
    IndexedText* indexed = value.IndexForReading();
    line = indexed ? indexed->Line(row) : LineOf(value.text(), row);
  }
  return PickItem(*this, name, line, index.second - 1);
}

void Engine::StoreNumber(TextView target, double number) {
  if (StoreNumberInPlace(target, number)) return;
  StoreVariable(target, NumberText(number),
                ReadsBackExactly(number) ? std::optional<double>(number == 0 ? 0.0 : number) : std::nullopt);
}

bool Engine::StoreNumberInPlace(TextView target, double number) {
  // What StoreVariable does for a plain name, without making the digits until they are read.
  if (!ReadsBackExactly(number) || target.find(u'（') != TextView::npos || target.find(u'(') != TextView::npos) {
    return false;
  }
  HomeOf(*this, target).SetWholeNumber(target, number == 0 ? 0.0 : number);
  return true;
}

void Engine::StoreVariable(TextView target, Text value, std::optional<double> number) {
  const IndexedName reference = ParseIndexedName(target);
  if (!reference.indexed) {
    SetWholeValue(*this, target, std::move(value), number);
    return;
  }
  const Text name(reference.name);
  if (!reference.closed) {
    // Storing anyway would put the value under a key nobody wrote.
    ReportError(23, kWarningIcon, Text(target));
    return;
  }
  if (reader::TrimSpaces(reference.index).empty()) {
    SetWholeValue(*this, name, std::move(value));
    return;
  }

  const Index index = ReadIndex(*this, reference.index, [this](const PhrasePlan& plan, std::optional<double>* number) {
    return EvaluatePlan(plan, number);
  });
  if (index.numeric && index.twoIndices) {
    if (index.first < 0) {
      ReportError(37, kWarningIcon, name);
      return;
    }
    if (index.first == 0) return;  // row 0 names no line
  }
  // The element is changed in the variable's own value; a variable that does not exist yet is made only when
  // the store succeeds.
  VariableTable& table = HomeOf(*this, name);
  VariableEntry* entry = table.FindEntry(name);
  Value made;
  Value& whole = entry ? entry->value : made;
  bool stored = false;
  if (!index.numeric) {
    stored = DictWrite(*this, name, whole, index.key, value);
  } else if (!index.twoIndices) {
    stored = ItemWrite(*this, name, whole, index.first - 1, value);
  } else {
    stored = CellWrite(*this, name, whole, index.first - 1, index.second - 1, value);
  }
  if (stored && !entry) table.Entry(name).value = std::move(made);
}

}  // namespace rvk::engine
