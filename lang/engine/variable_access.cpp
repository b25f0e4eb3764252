// Reading and writing variables, with the list, table and dictionary indexes of targets such as 名前（2）,
// 表（1,3）, 辞書（「鍵」）.
#include <cmath>
#include <optional>

#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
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

int64_t WholeIndex(const Text& numeric) {
  const double value = std::nearbyint(ToNumber(numeric));  // halves to even
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

Index ReadIndex(Engine& engine, TextView indexText) {
  const std::vector<Text> parts = SplitArguments(indexText);
  Index index;
  index.key = engine.EvaluatePhrase(parts[0]);
  index.numeric = IsNumericText(index.key);
  if (index.numeric) index.first = WholeIndex(index.key);
  if (parts.size() >= 2) {
    const Text second = engine.EvaluatePhrase(parts[1]);
    index.twoIndices = true;
    index.second = IsNumericText(second) ? WholeIndex(second) : 0;
  }
  return index;
}

// Item k (0-based) of a comma text whose separators are already ","; k = -1 is the whole text.
Text PickItem(Engine& engine, TextView name, TextView text, int64_t k) {
  if (k == -1) return Text(text);
  if (k < -1) {
    engine.ReportError(37, kWarningIcon, Text(name));
    return {};
  }
  size_t start = 0;
  for (int64_t comma = 0; comma < k; ++comma) {
    const size_t at = text.find(u',', start);
    if (at == TextView::npos) return {};
    start = at + 1;
  }
  const size_t end = text.find(u',', start);
  const TextView item = text.substr(start, end == TextView::npos ? TextView::npos : end - start);
  return IsNumericText(item) ? Text(item) : UnescapeItem(item);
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

// The local entry when there is one, else the global entry, made when absent.
void SetWholeValue(Engine& engine, TextView name, Text value, std::optional<double> number = std::nullopt) {
  VariableTable& table = engine.Locals && engine.Locals->Contains(name) ? *engine.Locals : engine.Globals;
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
  if (Locals) {
    if (const Text* local = Locals->Find(name)) return local;
  }
  return Globals.Find(name);
}

VariableTable& Engine::MakeLocals() {
  if (!Locals) Locals = LocalHome;
  return *Locals;
}

Text Engine::ReadVariable(TextView name, bool& notFound, TextView indexText) {
  notFound = false;
  if (name.empty() || !FindVariable(name)) {
    notFound = true;
    return {};
  }
  if (reader::TrimSpaces(indexText).empty()) return *FindVariable(name);

  const Index index = ReadIndex(*this, indexText);
  // Evaluating the index may have run code; read the value as it is now.
  const Text* found = FindVariable(name);
  Text value = found ? *found : Text();
  if (!index.numeric) return DictGet(value, index.key);
  if (!index.twoIndices) {
    NormaliseListSeparators(value);
    return PickItem(*this, name, value, index.first - 1);
  }
  if (index.first < 0) {
    ReportError(37, kWarningIcon, Text(name));
    return {};
  }
  const int64_t row = index.first - 1;
  Text line;
  if (row >= 0) {
    std::vector<Text> lines = SplitLines(value);
    if (static_cast<uint64_t>(row) < lines.size()) line = std::move(lines[static_cast<size_t>(row)]);
  }
  NormaliseListSeparators(line);
  return PickItem(*this, name, line, index.second - 1);
}

void Engine::StoreNumber(TextView target, double number) {
  if (StoreNumberInPlace(target, number)) return;
  StoreVariable(target, NumberText(number),
                ReadsBackExactly(number) ? std::optional<double>(number == 0 ? 0.0 : number) : std::nullopt);
}

bool Engine::StoreNumberInPlace(TextView target, double number) {
  // What StoreVariable does for a plain name, writing the digits into the value's own buffer.
  if (!ReadsBackExactly(number) || target.find(u'（') != TextView::npos || target.find(u'(') != TextView::npos) {
    return false;
  }
  VariableTable& table = Locals && Locals->Contains(target) ? *Locals : Globals;
  WholeNumberDigits digits;
  table.SetWithNumber(target, digits.Write(number), number == 0 ? 0.0 : number);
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

  const Index index = ReadIndex(*this, reference.index);
  const Text* found = FindVariable(name);
  Text whole = found ? *found : Text();
  if (!index.numeric) {
    SetWholeValue(*this, name, DictSet(whole, index.key, value));
    return;
  }
  if (!index.twoIndices) {
    std::optional<Text> changed = ChangeItem(*this, name, std::move(whole), index.first - 1, value);
    if (changed) SetWholeValue(*this, name, std::move(*changed));
    return;
  }

  const int64_t row = index.first - 1;
  if (row < -1) {
    ReportError(37, kWarningIcon, name);
    return;
  }
  if (row == -1) return;  // row 0 names no line
  if (row >= kMaxStoreIndex) {
    ReportError(31, kWarningIcon, name);
    return;
  }
  std::vector<Text> lines = SplitLines(whole);
  if (lines.size() <= static_cast<size_t>(row)) lines.resize(static_cast<size_t>(row) + 1);
  std::optional<Text> changed =
      ChangeItem(*this, name, std::move(lines[static_cast<size_t>(row)]), index.second - 1, value);
  if (!changed) return;
  lines[static_cast<size_t>(row)] = std::move(*changed);
  Text joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += kLineBreak;
    joined += lines[i];
  }
  if (!TextFits(*this, 0, joined.size(), name)) return;
  SetWholeValue(*this, name, std::move(joined));
}

}  // namespace rvk::engine
