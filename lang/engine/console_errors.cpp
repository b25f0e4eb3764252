/*
 * Turns error reports into terminal text on err_: a location line with the one-line message, the
 * statement cut to a fixed length, then any hints. Print keeps each distinct key in seen_ with its
 * arrival order and a count, so a repeat only raises the count. PrintSummary rebuilds that arrival
 * order to list the repeats and the totals.
 */
#include "lang/engine/console_errors.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unistd.h>
#include <vector>

#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

// Counted in UTF-16 units; a longer statement is cut here and ends in "…".
constexpr size_t kLongestStatementShown = 200;

const char* const kBold = "1";
const char* const kRed = "1;31";
const char* const kCyan = "36";

std::string Utf8(const Text& text) { return text::ToUtf8(text); }

}  // namespace

Text ConsoleErrorLog::OneLine(TextView message) {
  Text joined;
  size_t start = 0;
  // The <= lets a final line without a break be taken; empty pieces, such as the one between \r
  // and \n, are dropped, so "a\r\nb" becomes "a b" and an empty message gives empty text.
  while (start <= message.size()) {
    size_t end = message.find_first_of(u"\r\n", start);
    if (end == TextView::npos) end = message.size();
    const TextView line = message.substr(start, end - start);
    if (!line.empty()) {
      if (!joined.empty()) joined += u' ';
      joined += line;
    }
    start = end + 1;
  }
  return joined;
}

bool ConsoleErrorLog::ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return false;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return isatty(STDERR_FILENO) == 1;
}

std::string ConsoleErrorLog::Paint(const char* code, const std::string& text) const {
  if (!colour_) return text;
  // SGR escape: the code sets bold or a colour, and 0 resets everything after the text.
  return std::string("\033[") + code + "m" + text + "\033[0m";
}

std::string ConsoleErrorLog::Location(const Text& file, int line, int number) const {
  std::string where = file.empty() ? "rvkrun" : Utf8(file);
  if (line > 0) where += ":" + std::to_string(line);
  return Paint(kBold, where + ":") + " " + Paint(kRed, "エラー番号" + std::to_string(number) + ":");
}

void ConsoleErrorLog::Print(const ErrorReport& report) {
  const Key key{report.file, report.line, report.number, report.number == 0 ? report.message : Text()};
  if (const auto found = seen_.find(key); found != seen_.end()) {
    ++found->second.count;
    return;
  }
  // seen_.size() is read before the insert, so orders run 0, 1, 2… without gaps until Reset clears
  // the map.
  seen_.emplace(key, Seen{seen_.size(), 1});

  std::string lines = Location(report.file, report.line, report.number) + " " + Utf8(OneLine(report.message)) + "\n";
  const Text statement = OneLine(report.statement);
  if (!statement.empty()) {
    lines += "    " + Utf8(statement.size() > kLongestStatementShown
                                  ? statement.substr(0, kLongestStatementShown) + u"…"
                                  : statement) + "\n";
  }
  if (report.hints) {
    for (const Text& hint : report.hints()) lines += "    " + Paint(kCyan, Utf8(hint)) + "\n";
  }
  // The whole report goes out in one write and is flushed at once.
  err_ << lines;
  err_.flush();
}

void ConsoleErrorLog::PrintSummary() {
  if (seen_.empty()) return;
  std::vector<std::pair<const Key*, const Seen*>> repeated(seen_.size());
  size_t total = 0;
  for (const auto& [key, seen] : seen_) {
    // Orders are exactly 0 to size−1, so every slot of repeated is filled and the list follows
    // first appearance, not key order.
    repeated[seen.order] = {&key, &seen};
    total += seen.count;
  }
  std::string lines;
  for (const auto& [key, seen] : repeated) {
    if (seen->count < 2) continue;
    const auto& [file, line, number, message] = *key;
    lines += Location(file, line, number) + " 合わせて" + std::to_string(seen->count) + "回起きました。\n";
  }
  std::string summary = "エラーが" + std::to_string(seen_.size()) + "件";
  // Three distinct errors, one of them seen four times, give a total of 6 and
  // "エラーが3件（のべ6回）ありました。".
  if (total > seen_.size()) summary += "（のべ" + std::to_string(total) + "回）";
  lines += Paint(kBold, "rvkrun:") + " " + Paint(kRed, summary + "ありました。") + "\n";
  err_ << lines;
  err_.flush();
}

}  // namespace rvk::engine
