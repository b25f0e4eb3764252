// Message boxes, input boxes and the open-file dialog as real Qt boxes.
//
// Message boxes keep the platform's rules for the style number: exactly the buttons and icon it names, the first
// button as default unless the default-button bits (256, 512) choose another, and Escape or the close button
// answering Cancel when the box has one, OK on an OK-only box, and nothing otherwise (a Yes/No box must be
// answered with Yes or No). Texts are shown as plain text, never as markup.
#pragma once

#include <optional>

#include "lang/engine/dialogs.h"
#include "lang/text/text.h"

namespace rvk::gui {

// The language's file filter ("label|pattern|label|pattern|", patterns inside a pair separated by ";") in Qt's
// form ("label (pattern pattern);;label (pattern)"). As in the platform's zero-separated form, the first empty
// field ends the list and a label without a pattern after it is dropped.
Text ToQtFileFilter(TextView filter);

class QtDialogs final : public engine::Dialogs {
 public:
  // Polled while a box is open; a box whose check says stop closes as cancelled.
  void SetStopCheck(bool (*stopRequested)()) { stopRequested_ = stopRequested; }

  int MessageBox(const Text& message, int style, const Text& caption) override;
  int ErrorBox(const Text& message, int style, const Text& caption) override;
  std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) override;
  std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) override;
  // Qt's file, colour and font dialogs; the margins of page setup in a small dialog of our own.
  std::optional<engine::CommonDialogAnswer> ShowCommonDialog(const engine::CommonDialogRequest& request) override;

 private:
  bool (*stopRequested_)() = nullptr;
};

}  // namespace rvk::gui
