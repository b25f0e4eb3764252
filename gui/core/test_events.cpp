/*
 * Parses a test script into TestEvent records. Each line that is not blank and does not start with
 * # has the form "time action target [argument]". Fields are split on spaces, tabs, CR or
 * ideographic spaces, and the argument is the rest of the line with its ends trimmed. The first
 * bad line makes the whole parse return an empty vector, with "line N: reason" in error.
 */
#include "gui/core/test_events.h"

#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

struct TestAction {
  TextView name;
  const char* needs;  // what the argument must give, or null when it is optional
};

// The accepted actions. An action whose needs is non-null is rejected when its argument is empty.
constexpr TestAction kActions[] = {
    {u"click", nullptr},         {u"dblclick", nullptr},          {u"mouse", "down, up or move and X,Y"},
    {u"key", "a key"},           {u"drop", "a file"},             {u"close", nullptr},
    {u"focus", nullptr},         {u"resize", "W,H"},              {u"select", "an item number"},
    {u"scroll", "a value"},      {u"menu", "a menu path (ファイル/開く)"},
};

const TestAction* FindAction(TextView name) {
  for (const TestAction& action : kActions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == 0x3000; }

// The next blank-separated field from `at`; empty at the end.
Text Field(TextView line, size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  const size_t start = at;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return Text(line.substr(start, at - start));
}

// Inner blanks are kept, so "down 10,20" stays one argument.
Text Rest(TextView line, size_t at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  size_t end = line.size();
  while (end > at && IsBlank(line[end - 1])) --end;
  return Text(line.substr(at, end - at));
}

}  // namespace

std::vector<TestEvent> ParseTestEvents(TextView script, std::string& error) {
  std::vector<TestEvent> events;
  int lineNumber = 0;
  size_t start = 0;
  // The <= also reads a last line that has no LF. After the line that ends at the script's end,
  // the break leaves the loop.
  while (start <= script.size()) {
    size_t end = script.find(u'\n', start);
    if (end == TextView::npos) end = script.size();
    const TextView line = script.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    size_t at = 0;
    const Text time = Field(line, at);
    // Blank lines and lines whose first field starts with # are skipped, but they still count
    // toward lineNumber.
    if (time.empty() || time[0] == u'#') continue;
    // Records the message, empties any events gathered so far and returns the empty vector.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      events.clear();
      return events;
    };
    TestEvent event;
    event.line = lineNumber;
    for (char16_t c : time) {
      // Checking the cap before each multiply keeps atMs from overflowing, so values of about a
      // billion or more are rejected. "250" gives 250 ms.
      if (c < u'0' || c > u'9' || event.atMs > 100000000) return fail("the time is not a number of milliseconds");
      event.atMs = event.atMs * 10 + (c - u'0');
    }
    event.action = Field(line, at);
    const TestAction* action = FindAction(event.action);
    if (action == nullptr) {
      return fail("unknown action '" + text::ToUtf8(event.action) +
                  "' (click, dblclick, mouse, key, drop, close, focus, resize, select, scroll or menu)");
    }
    event.target = Field(line, at);
    if (event.target.empty()) return fail("no object named");
    event.argument = Rest(line, at);
    if (action->needs != nullptr && event.argument.empty()) {
      return fail(text::ToUtf8(event.action) + " needs " + action->needs);
    }
    // The tray icon target accepts only click, with no argument, "right" or "double".
    if (event.target == u"タスクトレイ" &&
        (event.action != u"click" || !(event.argument.empty() || event.argument == u"right" ||
                                       event.argument == u"double"))) {
      return fail("the tray icon takes only click, click right and click double");
    }
    events.push_back(std::move(event));
    if (end == script.size()) break;
  }
  return events;
}

}  // namespace rvk::gui
