// The properties only windows have: state, kind, icon, opacity, staying on top and the parts of the frame. Values
// the window system may ignore (the frame parts offscreen) are still kept by the backend and read back.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "gui/core/control_properties.h"
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "media/drawing_backend.h"
#include "media/window_shape.h"

namespace rvk::gui {
namespace {

// In kStates the index is the number the backend's SetWindowState and WindowState use. In
// kInitialStates the index is only stored, and ApplyInitialState turns it into an action, so the
// two lists number 最小化 and 最大化 differently.
constexpr TextView kStates[] = {u"標準", u"最小化", u"最大化"};
constexpr TextView kInitialStates[] = {u"標準", u"中央", u"最大化", u"最小化"};
// The index is passed straight to SetWindowStyle; 3 and 4 are the tool kinds that ApplyWindowKind
// treats specially.
constexpr TextView kWindowKinds[] = {u"標準", u"固定", u"縁無し", u"ツール", u"固定ツール", u"フルスクリーン"};

struct FrameRow {
  TextView name;
  WindowFrameFlag flag;
};

// Maps each frame-part property to its backend flag. IsWindowProperty, SetWindowProperty and
// GetWindowProperty all look names up here.
constexpr FrameRow kFrameRows[] = {
    {u"タスクバー表示", WindowFrameFlag::kTaskbarButton},
    {u"最小化ボタン", WindowFrameFlag::kMinimiseButton},
    {u"最大化ボタン", WindowFrameFlag::kMaximiseButton},
    {u"システムメニュー", WindowFrameFlag::kSystemMenu},
};

const FrameRow* FrameRowOf(TextView property) {
  for (const FrameRow& row : kFrameRows) {
    if (row.name == property) return &row;
  }
  return nullptr;
}

// A name of the list or a number within it; none for anything else, which leaves the window as it was.
template <size_t N>
std::optional<int> ChoiceOf(const TextView (&names)[N], const PropertyValue& value) {
  // A name match wins; otherwise the value must be a whole number inside the list. With kStates,
  // "2" gives 2, while "1.5", "3" and "-1" give none.
  for (size_t i = 0; i < N; ++i) {
    if (value.text == names[i]) return static_cast<int>(i);
  }
  if (!engine::IsNumericText(value.text) || value.number < 0 || value.number >= static_cast<double>(N) ||
      value.number != std::floor(value.number)) {
    return std::nullopt;
  }
  return static_cast<int>(value.number);
}

template <size_t N>
Text ChoiceText(const TextView (&names)[N], int choice) {
  // A choice outside the list reads back as its number, for example "5" if the backend reports
  // state 5.
  return choice >= 0 && static_cast<size_t>(choice) < N ? Text(names[choice]) : engine::NumberText(choice);
}

int KeptNumber(const GuiObject& window, const Text& name) {
  const auto found = window.prop.find(name);
  // A property never set reads as 0, which is 標準 for the choice lists and off for the yes/no ones.
  return found == window.prop.end() ? 0 : static_cast<int>(engine::ToNumber(found->second));
}

Text YesNoText(bool value) { return value ? Text(u"1") : Text(u"0"); }

}  // namespace

bool ObjectSystem::IsWindowProperty(TextView property) {
  static constexpr TextView kOwn[] = {u"状態", u"初期状態", u"最前面", u"種類", u"透明度", u"アイコン", u"位置固定",
                                      u"変形", u"描画ロック"};
  return FrameRowOf(property) != nullptr || std::find(std::begin(kOwn), std::end(kOwn), property) != std::end(kOwn);
}

void ObjectSystem::ApplyWindowKind(GuiObject& window, int kind) {
  window.prop[u"種類"] = engine::NumberText(kind);
  backend_->SetWindowStyle(window.handle, kind);
  // Tool windows keep their own taskbar button.
  if (kind == 3 || kind == 4) backend_->SetFrameFlag(window.handle, WindowFrameFlag::kTaskbarButton, true);
}

void ObjectSystem::ApplyInitialState(GuiObject& window) {
  switch (KeptNumber(window, u"初期状態")) {
    case 1: {
      // Centres the window on screen 0 with integer halves. For example, a screen at 0,0 of size
      // 1920x1080 and an 800x600 window give x=560, y=240.
      const Geometry screen = backend_->ClientArea(0);
      Geometry g = backend_->GetGeometry(window.handle);
      g.x = screen.x + (screen.width - g.width) / 2;
      g.y = screen.y + (screen.height - g.height) / 2;
      backend_->SetGeometry(window.handle, g);
      break;
    }
    // 最大化 (2) and 最小化 (3) map to backend states 2 and 1, their indices in kStates; 標準 (0) leaves
    // the window as it is.
    case 2: backend_->SetWindowState(window.handle, 2); break;
    case 3: backend_->SetWindowState(window.handle, 1); break;
    default: break;
  }
}

bool ObjectSystem::SetWindowProperty(GuiObject& window, const Text& property, const PropertyValue& value) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = window.handle;
  // Only the yes/no properties and the frame parts use this; any nonzero number counts as yes.
  const bool yes = value.number != 0;
  if (property == u"状態") {
    const std::optional<int> state = ChoiceOf(kStates, value);
    if (!state) return false;
    backend.SetWindowState(h, *state);
  } else if (property == u"初期状態") {
    const std::optional<int> state = ChoiceOf(kInitialStates, value);
    if (!state) return false;
    // 初期状態 is only stored here and takes effect when ApplyInitialState runs.
    window.prop[u"初期状態"] = engine::NumberText(*state);
  } else if (property == u"種類") {
    const std::optional<int> kind = ChoiceOf(kWindowKinds, value);
    if (!kind) return false;
    ApplyWindowKind(window, *kind);
  } else if (property == u"最前面") {
    window.prop[u"最前面"] = YesNoText(yes);
    backend.SetStaysOnTop(h, yes);
  } else if (property == u"透明度") {
    if (!engine::IsNumericText(value.text) || value.number < 0 || value.number > 100) return false;
    window.prop[u"透明度"] = engine::NumberText(value.number);
    // Transparency in percent becomes opacity from 255 down to 0: 0 gives 255, 100 gives 0, and 50
    // gives lround(127.5) = 128.
    backend.SetOpacity(h, static_cast<int>(std::lround(255 - value.number / 100 * 255)));
  } else if (property == u"アイコン") {
    const Text file = value.items.empty() ? Text() : value.items[0];
    int index = 0;  // an index that is no number names no icon
    if (value.items.size() > 1) {
      // The number is clamped to ±1e9 before the int cast so that a huge value cannot overflow it;
      // a non-numeric index becomes -1.
      index = engine::IsNumericText(value.items[1])
                  ? static_cast<int>(std::clamp(engine::ToNumber(value.items[1]), -1e9, 1e9))
                  : -1;
    }
    // Like the tray icon's, the text is remembered (the items as evaluated) even when no icon could be read.
    Text remembered;
    for (const Text& item : value.items) remembered += (remembered.empty() ? Text() : Text(u",")) + item;
    // Stored before SetWindowIcon, so the text reads back even when that call returns false.
    window.prop[u"アイコン"] = value.writtenList ? remembered : value.text;
    if (!backend.SetWindowIcon(h, file, index)) return false;
  } else if (property == u"位置固定") {
    engine_.ReportErrorText(u"%1は取得のみ可能な設定項目です。", 99, engine::kInformationIcon, property);
    return false;
  } else if (property == u"変形") {
    media::DrawingBackend* drawing = Drawing(property);
    if (drawing == nullptr) return false;
    // 1 cuts the outline to the window's picture: the pixels unlike its top-left one.
    const bool shaped = engine::IsNumericText(value.text) && value.number == 1;
    std::vector<media::Rect> runs;
    if (shaped) {
      if (const std::optional<media::PixelImage> picture = drawing->PictureOf(h)) {
        runs = media::ShapeRuns(*picture, backend.GetGeometry(h).height);
      }
    }
    window.prop[u"変形"] = YesNoText(shaped);
    drawing->SetWindowShape(h, runs);
  } else if (property == u"描画ロック") {
    media::DrawingBackend* drawing = Drawing(property);
    if (drawing == nullptr) return false;
    // The lock lives in pictures_, shared by every window, so any window's 描画ロック reads the same
    // value.
    pictures_.drawingLocked = yes;
    backend.SetAttribute(h, Attribute::kAutoRedraw, yes ? 1 : 0);
    drawing->SetDrawingLock(yes);
    // A repaint is requested only when the lock is turned on.
    if (yes) backend.Repaint(h);
  } else if (const FrameRow* row = FrameRowOf(property)) {
    backend.SetFrameFlag(h, row->flag, yes);
  } else {
    return false;
  }
  return true;
}

Text ObjectSystem::GetWindowProperty(GuiObject& window, const Text& property) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = window.handle;
  // The state and the frame parts are read live from the backend, while the initial state, kind,
  // topmost flag and shape come from the values kept in window.prop.
  if (property == u"状態") return ChoiceText(kStates, backend.WindowState(h));
  if (property == u"初期状態") return ChoiceText(kInitialStates, KeptNumber(window, u"初期状態"));
  if (property == u"種類") return ChoiceText(kWindowKinds, KeptNumber(window, u"種類"));
  if (property == u"最前面") return YesNoText(KeptNumber(window, u"最前面") != 0);
  if (property == u"位置固定") return YesNoText(!backend.UserCanMove(h));
  if (property == u"変形") return YesNoText(KeptNumber(window, u"変形") != 0);
  if (property == u"描画ロック") return YesNoText(pictures_.drawingLocked);
  if (property == u"透明度" || property == u"アイコン") {
    const auto kept = window.prop.find(property);
    if (kept != window.prop.end()) return kept->second;
    // Defaults for values never set: 0 percent transparency and no icon text.
    return property == u"透明度" ? Text(u"0") : Text();
  }
  if (const FrameRow* row = FrameRowOf(property)) return YesNoText(backend.FrameFlag(h, row->flag));
  // An empty text for any name that is not a window property.
  return {};
}

}  // namespace rvk::gui
