#include "runtime/line_editor.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iostream>

namespace rvk::runtime {

namespace {

// Editing multi-byte text needs a UTF-8 character type; the terminal's locale may be plain C.
void UseUtf8Characters() {
  const char* current = std::setlocale(LC_CTYPE, "");
  const bool utf8 = current && (std::strstr(current, "UTF-8") || std::strstr(current, "utf8"));
  if (!utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

LineEditor::LineEditor() {
  // A terminal that cannot move the cursor gets plain lines.
  const char* terminal = std::getenv("TERM");
  if (!terminal || !*terminal || std::strcmp(terminal, "dumb") == 0) return;
  // libedit first: its licence lets any build load it.
  for (const char* name : {"libedit.so.2", "libreadline.so.8"}) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) continue;
    auto readline = reinterpret_cast<ReadlineFunction>(dlsym(library, "readline"));
    auto addHistory = reinterpret_cast<AddHistoryFunction>(dlsym(library, "add_history"));
    if (readline && addHistory) {
      UseUtf8Characters();
      readline_ = readline;
      addHistory_ = addHistory;
      return;  // kept open for the life of the process
    }
    dlclose(library);
  }
}

std::optional<std::string> LineEditor::ReadLine(const std::string& prompt) {
  if (readline_) {
    std::cout.flush();  // the editor writes its prompt through C stdio
    char* line = readline_(prompt.c_str());
    if (!line) return std::nullopt;
    std::string text(line);
    std::free(line);
    return text;
  }
  std::cout << prompt << std::flush;
  std::string text;
  if (!std::getline(std::cin, text)) return std::nullopt;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

void LineEditor::AddHistory(const std::string& line) {
  if (addHistory_ && !line.empty()) addHistory_(line.c_str());
}

}  // namespace rvk::runtime
