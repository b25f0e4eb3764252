/*
 * Keeps the common dialog object's state (file name, filter, title, flags, colour, font, margins
 * and custom colours), which programs set and read as properties. It also shows the dialog that 選択
 * names. Select sends each name to a Show* method, which builds a CommonDialogRequest from that
 * state, passes it through Show and copies the answer back; flags_ goes back to 0 after every
 * selection. The ObjectSystem methods at the end send property paths that name the dialog object
 * here.
 */
#include "gui/core/common_dialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "gui/core/object_system.h"
#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"

namespace rvk::gui {

using engine::CommonDialogKind;
using engine::kWarningIcon;

namespace {

// The dialog flags that matter here, with their platform values.
constexpr int32_t kAllowMultiple = 0x200;
constexpr int32_t kPathMustExist = 0x800;
constexpr int32_t kFileMustExist = 0x1000;
constexpr int32_t kOverwritePrompt = 0x2;

// The text of a yes-or-no property: "1" or "0".
Text YesNo(bool value) { return value ? Text(u"1") : Text(u"0"); }

int32_t WholeNumber(double value) {
  // NaN and infinities give 0; other values are rounded and clamped, so 3e10 gives 2147483647.
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(value), -2147483648.0, 2147483647.0));
}

// The folder and name parts of a path written with / or \.
std::pair<Text, Text> SplitPath(const Text& path) {
  // Keeps the separator on the folder: "a\b/c.txt" gives "a\b/" and "c.txt"; a path without one
  // gives an empty folder.
  const size_t slash = path.find_last_of(u"/\\");
  if (slash == Text::npos) return {Text(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

Text CurrentFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  // Empty text when the working folder cannot be read.
  return error ? Text() : text::FromUtf8(here.string());
}

}  // namespace

// The custom colours start white.
CommonDialog::CommonDialog() { customColours_.fill(MakeColour(255, 255, 255)); }

std::optional<engine::CommonDialogAnswer> CommonDialog::Show(engine::Engine& engine,
                                                             const engine::CommonDialogRequest& request) {
  // cancel_ is set again on each call. No answer counts as cancelled. An unavailable dialog is
  // reported as a warning with its reason, with 選択 in %1, and also counts as cancelled.
  cancel_ = false;
  try {
    std::optional<engine::CommonDialogAnswer> answer = engine.dialogs().ShowCommonDialog(request);
    if (!answer) cancel_ = true;
    return answer;
  } catch (const engine::DialogUnavailable& unavailable) {
    engine.ReportErrorText(u"「%1」は、このビルドではまだ使えません。（" + unavailable.reason + u"）", 0, kWarningIcon,
                           u"選択");
    cancel_ = true;
    return std::nullopt;
  }
}

void CommonDialog::Select(engine::Engine& engine, const Text& which) {
  if (which == u"開くファイル") {
    ShowFileDialog(engine, CommonDialogKind::kOpenFile);
  } else if (which == u"保存するファイル") {
    // OR'd in, so a save dialog always asks before overwriting, whatever flags the program set.
    flags_ |= kOverwritePrompt;
    ShowFileDialog(engine, CommonDialogKind::kSaveFile);
  } else if (which == u"フォルダ") {
    ShowFileDialog(engine, CommonDialogKind::kFolder);
  } else if (which == u"色") {
    ShowColour(engine);
  } else if (which == u"フォント") {
    ShowFont(engine);
  } else if (which == u"ページ設定") {
    ShowPageSetup(engine);
  } else {
    // Error 106 for a name that is not a dialog.
    engine.ReportError(106, kWarningIcon, which);
  }
  // Flags set for one selection do not carry over to the next, even after an unknown name.
  flags_ = 0;
}

void CommonDialog::ShowFileDialog(engine::Engine& engine, CommonDialogKind kind) {
  engine::CommonDialogRequest request;
  request.kind = kind;
  request.title = title_;
  request.filter = filter_;
  request.folder = CurrentFolder();
  if (kind == CommonDialogKind::kFolder) {
    // A folder dialog takes the whole remembered name as its start folder.
    if (!fileName_.empty()) request.folder = fileName_;
  } else if (!fileName_.empty()) {
    // A remembered file gives the start folder; the dialog starts with its name.
    auto [folder, name] = SplitPath(fileName_);
    if (!folder.empty()) request.folder = folder;
    request.fileName = name;
  }
  // Without flags an open dialog only takes files that exist.
  const int32_t flags = flags_ == 0 && kind == CommonDialogKind::kOpenFile ? kPathMustExist | kFileMustExist : flags_;
  request.multiple = (flags & kAllowMultiple) != 0;
  request.mustExist = (flags & kFileMustExist) != 0;
  request.confirmOverwrite = (flags & kOverwritePrompt) != 0;
  const std::optional<engine::CommonDialogAnswer> answer = Show(engine, request);
  // Cleared before the answer is checked, so a cancelled dialog leaves the file name empty.
  fileName_.clear();
  if (!answer) return;
  // Several chosen files are joined with commas, as "a.txt,b.txt".
  for (const Text& file : answer->files) fileName_ += (fileName_.empty() ? Text() : Text(u",")) + file;
}

void CommonDialog::ShowColour(engine::Engine& engine) {
  engine::CommonDialogRequest request;
  request.kind = CommonDialogKind::kColour;
  request.colour = colour_;
  request.customColours = customColours_;
  // ReadColourText gives 0 both for black and for text it does not know. Only the listed spellings
  // of black are taken as black; any other 0 means the text was not read.
  request.readColour = [](const Text& written) -> std::optional<uint32_t> {
    // Black is only what names black: any text the reader does not know gives black too.
    const ColourValue colour = ReadColourText(written);
    if (colour == 0 && written != u"黒" && written != u"0" && written != u"&h000000" && written != u"&H000000") {
      return std::nullopt;
    }
    return colour;
  };
  const std::optional<engine::CommonDialogAnswer> answer = Show(engine, request);
  if (!answer) {
    // A cancelled colour dialog sets the colour to black but keeps the custom colours.
    colour_ = 0;
    return;
  }
  colour_ = answer->colour;
  customColours_ = answer->customColours;
}

void CommonDialog::ShowFont(engine::Engine& engine) {
  engine::CommonDialogRequest request;
  request.kind = CommonDialogKind::kFont;
  request.fontName = fontName_;
  request.fontSize = fontSize_;
  request.bold = bold_, request.italic = italic_, request.underline = underline_, request.strikeOut = strikeOut_;
  request.colour = colour_;
  const std::optional<engine::CommonDialogAnswer> answer = Show(engine, request);
  // A cancelled font dialog keeps every earlier font setting.
  if (!answer) return;
  fontName_ = answer->fontName;
  fontSize_ = answer->fontSize;
  bold_ = answer->bold, italic_ = answer->italic, underline_ = answer->underline, strikeOut_ = answer->strikeOut;
  colour_ = answer->colour;
}

void CommonDialog::ShowPageSetup(engine::Engine& engine) {
  engine::CommonDialogRequest request;
  request.kind = CommonDialogKind::kPageSetup;
  request.margins = printMargins_;
  const std::optional<engine::CommonDialogAnswer> answer = Show(engine, request);
  // The margins change only when the dialog answers.
  if (answer) printMargins_ = answer->margins;
}

std::optional<Text> CommonDialog::ChoosePrinter(engine::Engine& engine, const std::vector<Text>& printers,
                                                const Text& current) {
  // A device context back, no page range.
  flags_ = 264;
  engine::CommonDialogRequest request;
  request.kind = CommonDialogKind::kPrint;
  request.printers = printers;
  request.printer = current;
  std::optional<engine::CommonDialogAnswer> answer;
  cancel_ = false;
  try {
    answer = engine.dialogs().ShowCommonDialog(request);
    // Unlike Show, an unavailable dialog is not reported here and does not count as cancelled. It
    // answers with the current printer, so the caller keeps it.
    cancel_ = !answer;
  } catch (const engine::DialogUnavailable&) {
    answer = engine::CommonDialogAnswer{};
    answer->printer = current;
  }
  // The printer flags set above do not outlast this call.
  flags_ = 0;
  if (!answer) return std::nullopt;
  return answer->printer;
}

bool CommonDialog::SetProperty(engine::Engine& engine, const Text& property, TextView valuePhrase) {
  auto flagsFrom = [&](int resource) {
    // Evaluates the phrase with the resource's flag vocabulary, so a program can name flags
    // instead of writing numbers.
    const Text value = engine.EvaluateWithVocabulary(engine::VocabularyPairs(resource), valuePhrase);
    return WholeNumber(engine::ToNumber(value));
  };
  if (property == u"色の詳細設定") {
    flags_ = flagsFrom(engine::kColourDialogFlags);
    return true;
  }
  if (property == u"フォントの詳細設定") {
    flags_ = flagsFrom(engine::kFontDialogFlags);
    return true;
  }
  if (property == u"ファイルの詳細設定") {
    flags_ = flagsFrom(engine::kFileDialogFlags);
    return true;
  }
  // Every other property evaluates its phrase plainly; the number is worked out even for the text
  // properties.
  const Text value = engine.EvaluatePhrase(valuePhrase);
  const double number = engine::ToNumber(value);
  if (property == u"ファイル名" || property == u"フォルダ名") {
    fileName_ = value;
  } else if (property == u"フィルタ") {
    filter_ = value;
  } else if (property == u"タイトル") {
    title_ = value;
  } else if (property == u"フラグ") {
    flags_ = WholeNumber(number);
  } else if (property == u"色") {
    colour_ = ReadColourText(value);
  } else if (property == u"フォント名") {
    fontName_ = value;
  } else if (property == u"フォントサイズ") {
    // Clamped to the 16-bit range, so 40000 gives 32767.
    fontSize_ = static_cast<int16_t>(std::clamp(WholeNumber(number), -32768, 32767));
  } else if (property == u"太字") {
    // Any nonzero number sets the switch.
    bold_ = number != 0;
  } else if (property == u"斜体") {
    italic_ = number != 0;
  } else if (property == u"下線") {
    underline_ = number != 0;
  } else if (property == u"取り消し線") {
    strikeOut_ = number != 0;
  } else {
    // Unknown properties, and キャンセル, which is only read, are left for the caller to report.
    return false;
  }
  return true;
}

std::optional<Text> CommonDialog::GetProperty(const Text& property) const {
  if (property == u"ファイル名" || property == u"フォルダ名") return fileName_;
  if (property == u"フィルタ") return filter_;
  if (property == u"タイトル") return title_;
  // All four names read the same flags_, so any of them shows whichever flags were set last.
  if (property == u"色の詳細設定" || property == u"フォントの詳細設定" || property == u"ファイルの詳細設定" ||
      property == u"フラグ") {
    return engine::NumberText(flags_);
  }
  if (property == u"キャンセル") return YesNo(cancel_);
  if (property == u"色") return ColourText(colour_);
  if (property == u"フォント名") return fontName_;
  if (property == u"フォントサイズ") return engine::NumberText(fontSize_);
  if (property == u"太字") return YesNo(bold_);
  if (property == u"斜体") return YesNo(italic_);
  if (property == u"下線") return YesNo(underline_);
  if (property == u"取り消し線") return YesNo(strikeOut_);
  // The custom colours in &hRRGGBB form, joined with commas.
  if (property == u"作成した色") {
    Text joined;
    for (ColourValue colour : customColours_) joined += (joined.empty() ? Text() : Text(u",")) + ColourText(colour);
    return joined;
  }
  return std::nullopt;
}

void SelectCommand(engine::Statement& statement, engine::ProgramContext& context) {
  engine::Engine& engine = *context.Engine;
  // The operand is evaluated to get the dialog's name.
  engine.Objects().Dialog().Select(engine, engine.EvaluatePhrase(statement.Operand));
}

// --- The object system's side ------------------------------------------------------------------------------------

std::optional<Text> ObjectSystem::DialogPropertyOf(TextView path) {
  // Gives the property only when the path names the common dialog object.
  const std::optional<PropertyPath> split = SplitPropertyPath(reader::TrimSpaces(path));
  if (!split || split->object != kCommonDialogName) return std::nullopt;
  // A program object of the same name takes the path instead of the dialog.
  if (HasObjects() && Lookup(split->object) != nullptr) return std::nullopt;
  return split->property;
}

void ObjectSystem::SetDialogProperty(const Text& property, TextView valuePhrase) {
  // The dialog turned the property down, so it is reported.
  if (!dialog_.SetProperty(engine_, property, valuePhrase)) ReportNoDialogProperty(property);
}

Text ObjectSystem::GetDialogProperty(const Text& property) {
  std::optional<Text> value = dialog_.GetProperty(property);
  // An unknown property is reported and reads as empty text.
  if (!value) {
    ReportNoDialogProperty(property);
    return {};
  }
  return *value;
}

// Error 438, with %1 naming the object and the property.
void ObjectSystem::ReportNoDialogProperty(const Text& property) {
  // The object refuses a property it does not support, or one it only reads.
  engine_.ReportErrorText(u"%1と言う設定項目は、ありません。", 438, kWarningIcon,
                          u"「" + Text(kCommonDialogName) + u"」に「" + property + u"」");
}

}  // namespace rvk::gui
