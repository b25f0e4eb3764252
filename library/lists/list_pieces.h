// Cutting list and table texts into the pieces the list functions work on, and putting them back together.
//
// Here, as in the language's own splitting, an empty text has no pieces at all: "" is a list of no items and a
// table of no lines, so counting, averaging and inserting see nothing rather than one empty item.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::library::lists {

// Cuts at "," (the caller normalises "、" and "，" first when it should). "" gives no items.
std::vector<Text> SplitItems(TextView line);
// Cuts at CR LF. "" gives no lines.
std::vector<Text> SplitRows(TextView text);
Text JoinPieces(const std::vector<Text>& pieces, TextView separator);

// One trailing CR LF off, as a text written line by line ends.
TextView WithoutFinalLineBreak(TextView text);

// The items of one column, escaped as stored: column c > 0 takes item c of every line ("" for a line without
// it); column 0 cuts the whole text at "," (line breaks then stay inside items). Separators are normalised and
// one trailing CR LF is dropped first, so a table read from a file has no phantom last row. A negative column
// is the caller's to refuse.
std::vector<Text> ColumnItems(TextView text, int column);

// The same items, each given to `visit` as a view of `text`, without making them.
template <class Visit>
void ForEachColumnItem(TextView text, int column, Visit&& visit);

// An item as a value: numeric text as it is, anything else unescaped.
Text ItemValue(TextView item);

inline bool IsItemSeparator(char16_t c) { return c == u',' || c == u'、' || c == u'，'; }

template <class Visit>
void ForEachColumnItem(TextView text, int column, Visit&& visit) {
  text = WithoutFinalLineBreak(text);
  if (text.empty()) return;
  if (column <= 0) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsItemSeparator(text[i])) {
        visit(text.substr(start, i - start));
        start = i + 1;
      }
    }
    visit(text.substr(start));
    return;
  }
  for (size_t lineStart = 0;;) {
    const size_t lineEnd = text.find(kLineBreak, lineStart);
    const TextView line = text.substr(lineStart, lineEnd == TextView::npos ? TextView::npos : lineEnd - lineStart);
    size_t start = 0;
    int item = 1;
    TextView found;
    for (size_t i = 0; i <= line.size(); ++i) {
      if (i == line.size() || IsItemSeparator(line[i])) {
        if (item == column) {
          found = line.substr(start, i - start);
          break;
        }
        ++item;
        start = i + 1;
      }
    }
    visit(found);
    if (lineEnd == TextView::npos) break;
    lineStart = lineEnd + kLineBreak.size();
  }
}

}  // namespace rvk::library::lists
