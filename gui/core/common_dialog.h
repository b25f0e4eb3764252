// The common dialog object 選択ウィンドウ: what the next dialog of 選択 starts from (flags, filter, title, file,
// colour, font, margins) and what the last one gave. One object for the whole runtime; its values outlive runs,
// except the flags, which every dialog resets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/core/colour.h"
#include "lang/engine/engine.h"
#include "lang/text/text.h"

namespace rvk::gui {

inline constexpr TextView kCommonDialogName = u"選択ウィンドウ";

class CommonDialog {
 public:
  CommonDialog();

  // 選択: shows the dialog that `which` names (開くファイル, 保存するファイル, フォルダ, 色, フォント, ページ設定);
  // another name reports 106.
  void Select(engine::Engine& engine, const Text& which);

  // Properties; false when there is no such property (the caller reports it).
  bool SetProperty(engine::Engine& engine, const Text& property, TextView valuePhrase);
  std::optional<Text> GetProperty(const Text& property) const;

  // The print margins in millimetres, left, top, right, bottom: set by page setup and the printer's 余白, used
  // by printing.
  const std::array<int, 4>& PrintMargins() const { return printMargins_; }
  void SetPrintMargins(const std::array<int, 4>& margins) { printMargins_ = margins; }

  // The print dialog that 印刷 shows, starting on `current`: the printer chosen, or nothing when cancelled. With
  // no dialog to show, the current printer prints.
  std::optional<Text> ChoosePrinter(engine::Engine& engine, const std::vector<Text>& printers, const Text& current);

 private:
  void ShowFileDialog(engine::Engine& engine, engine::CommonDialogKind kind);
  void ShowColour(engine::Engine& engine);
  void ShowFont(engine::Engine& engine);
  void ShowPageSetup(engine::Engine& engine);
  std::optional<engine::CommonDialogAnswer> Show(engine::Engine& engine, const engine::CommonDialogRequest& request);

  int32_t flags_ = 0;
  Text title_;
  Text filter_;
  Text fileName_;
  bool cancel_ = false;
  ColourValue colour_ = 0;
  std::array<ColourValue, 16> customColours_;
  Text fontName_;
  int fontSize_ = 0;
  bool bold_ = false, italic_ = false, underline_ = false, strikeOut_ = false;
  std::array<int, 4> printMargins_{10, 10, 10, 10};
};

// 選択 (せんたく).
void SelectCommand(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::gui
