// Reading typed lines with editing and history: libedit (or GNU readline) opened when the first line is asked
// for, so a program run from a file never loads it. Without either, or on a "dumb" terminal, lines are read
// plainly from standard input.
#pragma once

#include <optional>
#include <string>

namespace rvk::runtime {

class LineEditor {
 public:
  LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // The next line without its line feed; nullopt at the end of input.
  std::optional<std::string> ReadLine(const std::string& prompt);
  void AddHistory(const std::string& line);
  bool Editing() const { return readline_ != nullptr; }

 private:
  using ReadlineFunction = char* (*)(const char*);
  using AddHistoryFunction = int (*)(const char*);
  ReadlineFunction readline_ = nullptr;
  AddHistoryFunction addHistory_ = nullptr;
};

}  // namespace rvk::runtime
