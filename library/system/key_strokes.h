// Key strokes written the way 入力 takes them: characters stand for themselves, "+" Shift, "^" Ctrl and "%" Alt
// hold for the next key or for a group in "( )", "~" is Enter, and braces name a key ({ENTER}, {F5}, {TAB 3}) or
// quote a character that has a meaning ({+}, {(}, {{}, {~}).
#pragma once

#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::system {

struct KeyStroke {
  bool shift = false;
  bool control = false;
  bool alt = false;
  char16_t character = 0;     // a character to type, or
  unsigned long keysym = 0;   // a named key (X keysym)
};

// The strokes of `keys`, in order (a repeat count gives as many strokes); nothing when the text is not well formed
// (an unknown key name, an unclosed brace or parenthesis, a modifier before nothing).
std::optional<std::vector<KeyStroke>> ParseKeyStrokes(TextView keys);

// The X keysym of a key number the language's programs use (the Windows virtual-key codes: 13 Enter, 65 the A
// key, 112 F1 …); 0 for a number that names no key here. Mouse buttons 1, 2 and 4 are not keys (see
// MouseButtonOfKeyNumber).
unsigned long KeysymOfKeyNumber(int number);
// 1 left, 3 right, 2 middle for the key numbers 1, 2 and 4; 0 otherwise.
int MouseButtonOfKeyNumber(int number);

}  // namespace rvk::library::system
