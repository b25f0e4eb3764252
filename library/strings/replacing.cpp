#include "library/strings/replacing.h"

#include "library/strings/arguments.h"
#include "library/strings/string_functions.h"

namespace rvk::library::strings {

Text ReplaceAll(TextView text, TextView search, TextView replacement) {
  if (search.empty()) return Text(text);
  Text replaced;
  replaced.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(search); at != TextView::npos; at = text.find(search, start)) {
    replaced += text.substr(start, at - start);
    replaced += replacement;
    start = at + search.size();
  }
  replaced += text.substr(start);
  return replaced;
}

void Replace(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  result = ReplaceAll(args.TextAt(0), args.TextAt(1), args.TextAt(2));
}

}  // namespace rvk::library::strings
