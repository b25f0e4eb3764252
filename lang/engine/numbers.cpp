#include "lang/engine/numbers.h"

namespace rvk::engine {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

TextView TrimBlanks(TextView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'　')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'　')) text.remove_suffix(1);
  return text;
}

bool IsPlainNumber(TextView text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (text.size() - i >= 2 && text[i] == u'&') {
    const char16_t base = text[i + 1];
    TextView digits = text.substr(i + 2);
    if (digits.empty()) return false;
    for (char16_t c : digits) {
      if ((base == u'H' || base == u'h') ? !IsHexDigit(c) : (base == u'O' || base == u'o') ? !(c >= u'0' && c <= u'7') : true) {
        return false;
      }
    }
    return true;
  }
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      ++digits;
    } else if (c == u',' && !point && digits > 0) {
      continue;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start) return false;
  }
  return i == text.size();
}

}  // namespace

bool IsNumericText(TextView text) {
  text = TrimBlanks(text);
  if (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
    return IsPlainNumber(TrimBlanks(text.substr(1, text.size() - 2)));
  }
  return IsPlainNumber(text);
}

}  // namespace rvk::engine
