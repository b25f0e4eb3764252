/*
 * Answers --man: with no name it prints the whole reference as Markdown; with a name it prints
 * every matching entry, or reports the miss on `err` with the nearest known names and status 1.
 */
#include "runtime/man_option.h"

#include <ostream>

#include "lang/engine/reference.h"
#include "lang/text/utf.h"

namespace rvk::runtime {

int RunManOption(const std::optional<std::string>& name, std::ostream& out, std::ostream& err) {
  if (!name) {
    out << engine::ReferenceMarkdown();
    return 0;
  }
  const Text wanted = text::FromUtf8(*name);
  const std::vector<const engine::ReferenceEntry*> found = engine::FindReference(wanted);
  // A line feed goes before every entry but the first, so two matches print entry one, a line
  // feed, then entry two.
  for (size_t i = 0; i < found.size(); ++i) out << (i ? "\n" : "") << engine::FormatReferenceEntry(*found[i]);
  if (!found.empty()) return 0;
  err << "rvkrun: 「" << *name << "」という命令・関数・設定はありません。\n";
  const std::vector<Text> nearest = engine::NearestReferenceNames(wanted);
  if (!nearest.empty()) {
    err << "近い名前:";
    for (const Text& candidate : nearest) err << " " << text::ToUtf8(candidate);
    err << "\n";
  }
  return 1;
}

}  // namespace rvk::runtime
