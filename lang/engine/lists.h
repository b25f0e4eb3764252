// List, table and dictionary texts: the conventions by which one text value holds many.
//
// A list is items joined by "," ("、" and "，" also separate when reading); an item that could be mistaken for
// structure is stored escaped. A table is list lines joined by CR LF. A dictionary is key=value lines joined by
// CR LF, with line breaks inside a value stored as "{/n}".
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

class Engine;

// The item escapes: "、" → "{//}", "," → "{**}", "，" → "{*/}", CR LF → "{*n}", and back.
Text EscapeItem(TextView item);
Text UnescapeItem(TextView item);

// Turns "、" and "，" into ",".
void NormaliseListSeparators(Text& text);

// Cuts at ","  ("、" and "，" too) and unescapes each item that is not numeric text. "" gives one empty item.
std::vector<Text> ListToItems(TextView list);

// Joins items with `separator`. An item is escaped unless it is numeric text without any separator in it, so a
// number written with group commas ("1,000") reads back whole.
Text ItemsToList(const std::vector<Text>& items, TextView separator);

// Cuts at the top-level ",", "、" and "，" of a phrase list (not inside （ ） or 「 」), evaluates each part with
// `evaluator` when one is given, and escapes each part; a single resulting item is unescaped again.
std::vector<Text> SplitList(TextView text, Engine* evaluator);

// Cuts at CR LF. "" gives one empty line.
std::vector<Text> SplitLines(TextView text);

// The value of `key` (compared exactly), line breaks restored; "" when the key is absent.
Text DictGet(TextView dictionary, TextView key);
// A value as a dictionary line stores it, its "{/n}" turned back into CR LF.
Text DictValue(TextView stored);
// Replaces the value of `key` in its line, or appends a key=value line.
Text DictSet(TextView dictionary, TextView key, TextView value);
// The key of every line in order; a line without "=" gives "".
std::vector<Text> DictKeys(TextView dictionary);

// A variable reference as a target is written: a name, optionally followed by an index in （ ） or ( ).
struct IndexedName {
  TextView name;
  TextView index;
  bool indexed = false;  // an opening parenthesis was found
  bool closed = false;   // ... and a closing one after it
};
IndexedName ParseIndexedName(TextView target);

}  // namespace rvk::engine
