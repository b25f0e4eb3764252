// Errors on the terminal: one line "file:line: エラー番号N: message", the statement under it and any hints, in
// colour when asked. The same error (file, line, number, message) repeated, as in a loop, is printed once and counted; the
// counts and a one-line summary come at the end of the run.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <tuple>

#include "lang/engine/error_report.h"

namespace rvk::engine {

class ConsoleErrorLog {
 public:
  explicit ConsoleErrorLog(std::ostream& err, bool colour = false) : err_(err), colour_(colour) {}

  void SetColour(bool colour) { colour_ = colour; }
  void Print(const ErrorReport& report);
  // The errors seen more than once with their counts, then the summary; nothing when no error was printed.
  void PrintSummary();
  // Forgets what was printed (the interactive prompt starts each input afresh).
  void Reset() { seen_.clear(); }
  size_t Distinct() const { return seen_.size(); }

  // The one-line form of a message: its lines joined, empty lines dropped.
  static Text OneLine(TextView message);
  // Standard error gets colour when it is a terminal and NO_COLOR is unset or empty (and TERM is not "dumb").
  static bool ColourWanted();

 private:
  // file, line, number, and for number 0 (a text of the command's own) the message: two different errors of one
  // line are both shown, while a numbered error whose word changes in a loop is still counted as one.
  using Key = std::tuple<Text, int, int, Text>;
  struct Seen {
    size_t order;
    size_t count;
  };
  std::string Paint(const char* code, const std::string& text) const;
  std::string Location(const Text& file, int line, int number) const;

  std::ostream& err_;
  bool colour_;
  std::map<Key, Seen> seen_;
};

}  // namespace rvk::engine
