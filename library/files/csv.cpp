/*
 * Converts between CSV text and the engine's item tables in one pass each way. CsvToTable scans
 * character by character, building a field and escaping it with EscapeItem at each comma, record
 * end or end of text. TableToCsv splits the table into lines and items and quotes every
 * non-numeric item.
 */
#include "library/files/csv.h"

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"

namespace rvk::library::files {

Text CsvToTable(TextView csv) {
  Text table;
  table.reserve(csv.size() + csv.size() / 8);
  Text field;
  bool fieldStarted = false;  // a record that is only a line break holds no field at all
  const auto endField = [&] {
    table += engine::EscapeItem(field);
    field.clear();
  };
  size_t i = 0;
  const size_t size = csv.size();
  while (i < size) {
    const char16_t c = csv[i];
    // A quote opens a quoted field only at the start of a field; anywhere else it is an ordinary
    // character, so a"b stays a"b.
    if (c == u'"' && field.empty() && (i == 0 || csv[i - 1] == u',' || csv[i - 1] == u'\n' || csv[i - 1] == u'\r')) {
      // A quoted field: up to the quote that is not doubled.
      fieldStarted = true;
      ++i;
      while (i < size) {
        if (csv[i] == u'"') {
          if (i + 1 < size && csv[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += csv[i++];
      }
      continue;
    }
    if (c == u',') {
      endField();
      table += u',';
      fieldStarted = true;
      ++i;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      // An empty line adds only a line break, but a line ending right after a comma still closes
      // its empty last field.
      if (fieldStarted || !field.empty()) endField();
      table += kLineBreak;
      fieldStarted = false;
      i += (c == u'\r' && i + 1 < size && csv[i + 1] == u'\n') ? 2 : 1;
      continue;
    }
    field += c;
    fieldStarted = true;
    ++i;
  }
  if (fieldStarted || !field.empty()) endField();
  return table;
}

Text TableToCsv(TextView table) {
  Text csv;
  csv.reserve(table.size() + table.size() / 4);
  const std::vector<Text> lines = engine::SplitLines(table);
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) csv += kLineBreak;
    if (lines[l].empty()) continue;
    const std::vector<Text> items = engine::ListToItems(lines[l]);
    for (size_t k = 0; k < items.size(); ++k) {
      if (k > 0) csv += u',';
      const Text& item = items[k];
      // Numeric items are written without quotes, so they are not wrapped as text in the file.
      if (engine::IsNumericText(item)) {
        csv += item;
        continue;
      }
      csv += u'"';
      for (char16_t c : item) {
        if (c == u'"') csv += u'"';
        csv += c;
      }
      csv += u'"';
    }
  }
  return csv;
}

}  // namespace rvk::library::files
