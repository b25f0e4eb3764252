// 折り返し on a text box: the box moves to the multi-line family that wraps its lines (1) or to the one that
// scrolls both ways (any other value). A multi-line box only changes its wrap mode; a single-line box is replaced
// by a multi-line one that keeps its name, place, look and text. Either way the caret goes to the start.
#include "gui/core/object_system.h"

namespace rvk::gui {

void ObjectSystem::SwitchTextBoxFamily(GuiObject& box, bool wrap) {
  ControlBackend& backend = *backend_;
  if (box.kind == ObjectKind::kText) {
    GuiObject* window = Get(box.window);
    if (window == nullptr) return;
    const ControlHandle old = box.handle;
    const ControlHandle twin = backend.CreateControl(window->handle, ControlType::kMultiLineText);
    const Geometry place = backend.GetGeometry(old);
    if (const ControlHandle container = backend.Container(old); container != 0 && container != window->handle) {
      backend.SetContainer(twin, container, place.x, place.y);
    }
    backend.SetGeometry(twin, place);
    if (const std::optional<Text> font = backend.GetTextAttribute(old, TextAttribute::kFontName)) {
      backend.SetTextAttribute(twin, TextAttribute::kFontName, *font);
    }
    for (const Attribute attribute : {Attribute::kFontSize, Attribute::kBold, Attribute::kItalic,
                                      Attribute::kUnderline, Attribute::kStrikeOut, Attribute::kImeMode}) {
      if (const std::optional<int> value = backend.GetAttribute(old, attribute)) {
        backend.SetAttribute(twin, attribute, *value);
      }
    }
    backend.SetToolTip(twin, backend.GetToolTip(old));
    for (const ColourRole role : {ColourRole::kForeground, ColourRole::kBackground}) {
      backend.SetColour(twin, role, backend.GetColour(old, role));
    }
    backend.SetText(twin, backend.GetText(old));
    backend.SetAttribute(twin, Attribute::kDropMode, backend.GetAttribute(old, Attribute::kDropMode).value_or(1));
    // The object keeps its identity, so its name, その and この still lead to it; only the widget changes.
    byHandle_.erase(old);
    backend.Destroy(old);
    box.handle = twin;
    box.kind = ObjectKind::kMultiLineText;
    byHandle_[twin] = box.id;
    backend.SetVisible(twin, true);
  }
  backend.SetAttribute(box.handle, Attribute::kWordWrap, wrap ? 1 : 0);
  backend.SetAttribute(box.handle, Attribute::kSelectionStart, 0);
  lastObject_ = box.id;
}

}  // namespace rvk::gui
