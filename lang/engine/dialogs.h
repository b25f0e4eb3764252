// Message boxes, input boxes and the open-file dialog, as the engine asks for them.
//
// Console mode answers on the terminal (ConsoleDialogs); GUI mode shows real boxes from the GUI module, which is
// loaded the first time a box is needed so that console programs never load the toolkit.
#pragma once

#include <optional>

#include "lang/engine/error_report.h"
#include "lang/text/text.h"

namespace rvk::engine {

// Button numbers a box answers with.
enum BoxAnswer : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// Style bits of a message box: the low nibble chooses the buttons, the next the icon.
enum BoxStyle : int {
  kOkOnly = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5,
  kStopIcon = 16, kQuestionIcon = 32, kWarningIcon = 48, kInformationIcon = 64,
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A message box of `style`; returns the button pressed.
  virtual int MessageBox(const Text& message, int style, const Text& caption) = 0;
  // A message box whose answer nobody reads (表示). The console prints the text instead of asking.
  virtual void ShowMessage(const Text& message, int style, const Text& caption) { MessageBox(message, style, caption); }
  // An error report. The console answers OK without asking (errors never block a terminal run).
  virtual int ErrorBox(const Text& message, int style, const Text& caption) = 0;
  // An error of the program as the reporting routine made it: a box shows its box text; the terminal prints it
  // in its own form.
  virtual int ShowErrorReport(const ErrorReport& report, int style, const Text& caption) {
    return ErrorBox(report.boxText, style, caption);
  }
  // The text entered, or nothing when the box was cancelled.
  virtual std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) = 0;
  // A file chosen to open; nothing when cancelled. `filter` is "label|pattern|..." as the language writes it.
  // Throws DialogUnavailable when no dialog can be shown.
  virtual std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) = 0;
  // A balloon of the notification-area icon (`icon` 0 none, 1 information, 2 warning, 3 error). False: these
  // dialogs leave it to the icon; the console shows it itself, as the text alone.
  virtual bool ShowNotification(const Text& title, const Text& text, int icon) {
    (void)title, (void)text, (void)icon;
    return false;
  }
};

struct DialogUnavailable {
  Text reason;
};

}  // namespace rvk::engine
