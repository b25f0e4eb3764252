// Dialogs on the terminal: messages go to standard output; errors, questions, their buttons and input prompts to
// standard error; answers are read a line at a time from standard input, and the end of input cancels.
#pragma once

#include <iosfwd>
#include <vector>

#include "lang/engine/console_errors.h"
#include "lang/engine/dialogs.h"

namespace rvk::engine {

class ConsoleDialogs final : public Dialogs {
 public:
  ConsoleDialogs(std::istream& in, std::ostream& out, std::ostream& err);

  int MessageBox(const Text& message, int style, const Text& caption) override;
  void ShowMessage(const Text& message, int style, const Text& caption) override;
  int ErrorBox(const Text& message, int style, const Text& caption) override;
  int ShowErrorReport(const ErrorReport& report, int style, const Text& caption) override;
  std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) override;
  std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) override;
  bool ShowNotification(const Text& title, const Text& text, int icon) override;
  // Asks for a path, a colour text, a font name or four margins; an empty line or the end of input cancels.
  std::optional<CommonDialogAnswer> ShowCommonDialog(const CommonDialogRequest& request) override;

  // The errors printed so far, for the summary at the end of the run.
  ConsoleErrorLog& ErrorLog() { return errors_; }

 private:
  void WriteText(std::ostream& stream, const Text& text);
  std::optional<Text> ReadLine();

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  ConsoleErrorLog errors_;
};

// The buttons of a box style, in their order on the box: (button number, label).
struct BoxButton {
  int number;
  TextView label;
};
std::vector<BoxButton> ButtonsOf(int style);
// The button a typed answer names (its number or its label, in either width), or 0.
int ParseBoxAnswer(TextView answer, int style);

}  // namespace rvk::engine
