// Message boxes, input boxes and the open-file dialog, as the engine asks for them.
//
// Console mode answers on the terminal (ConsoleDialogs); GUI mode shows real boxes from the GUI module, which is
// loaded the first time a box is needed so that console programs never load the toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

// Button numbers a box answers with.
enum BoxAnswer : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// Style bits of a message box: the low nibble chooses the buttons, the next the icon.
enum BoxStyle : int {
  kOkOnly = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5,
  kStopIcon = 16, kQuestionIcon = 32, kWarningIcon = 48, kInformationIcon = 64,
};

struct DialogUnavailable {
  Text reason;
};

// The common dialogs that 選択 shows: what the program prepared, and what the user chose.
enum class CommonDialogKind { kOpenFile, kSaveFile, kFolder, kColour, kFont, kPageSetup, kPrint };

struct CommonDialogRequest {
  CommonDialogKind kind = CommonDialogKind::kOpenFile;
  // Files and folders.
  Text title;
  Text filter;      // "label|pattern|label|pattern|", as the language writes it
  Text folder;      // where the dialog starts
  Text fileName;    // the name it starts with
  bool multiple = false;          // open: several files may be chosen
  bool mustExist = false;         // open: the files (and their folder) must exist
  bool confirmOverwrite = false;  // save: an existing file is only chosen after a yes
  // Colours and fonts. Colours are COLORREF values (red in the low byte).
  uint32_t colour = 0;
  std::array<uint32_t, 16> customColours{};
  Text fontName;
  int fontSize = 0;  // points
  bool bold = false, italic = false, underline = false, strikeOut = false;
  // Page setup: left, top, right, bottom margins in millimetres.
  std::array<int, 4> margins{};
  // Print: the installed printers and the current one, which the dialog starts on.
  std::vector<Text> printers;
  Text printer;
  // Reads a colour text the way programs write colours (words, &h, numbers); none when it names no colour.
  std::function<std::optional<uint32_t>(const Text&)> readColour;
};

// The answer of a dialog that was not cancelled: the request with the user's choices filled in.
struct CommonDialogAnswer {
  std::vector<Text> files;  // full paths: open (one or more), save (one), folder (one, ending in "/")
  uint32_t colour = 0;
  std::array<uint32_t, 16> customColours{};
  Text fontName;
  int fontSize = 0;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  std::array<int, 4> margins{};
  Text printer;  // print: the printer chosen, one of the request's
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
  // The text entered, or nothing when the box was cancelled.
  virtual std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) = 0;
  // A file chosen to open; nothing when cancelled. `filter` is "label|pattern|..." as the language writes it.
  // Throws DialogUnavailable when no dialog can be shown.
  virtual std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) = 0;
  // A common dialog; nothing when the user cancelled. Throws DialogUnavailable when none can be shown.
  virtual std::optional<CommonDialogAnswer> ShowCommonDialog(const CommonDialogRequest& request) {
    (void)request;
    throw DialogUnavailable{u"no common dialogs here"};
  }
  // A balloon of the notification-area icon (`icon` 0 none, 1 information, 2 warning, 3 error). False: these
  // dialogs leave it to the icon; the console shows it itself, as the text alone.
  virtual bool ShowNotification(const Text& title, const Text& text, int icon) {
    (void)title, (void)text, (void)icon;
    return false;
  }
};

}  // namespace rvk::engine
