// The template control kinds: the hidden element 0 every window carries (its widget type, design place and
// caption) and the event words each kind raises. Toolkit-free.
#pragma once

#include <optional>

#include "gui/core/control_backend.h"
#include "gui/core/object_names.h"

namespace rvk::gui {

// Event groups a kind takes part in; words raised straight from a widget's own signals (が変化, を移動, the click
// of a button or a list) are not listed here.
enum EventGroup : unsigned {
  kClickOnRelease = 1u << 0,  // a mouse-up over the control raises をクリック
  kDoubleClick = 1u << 1,
  kMouseEvents = 1u << 2,     // でマウスのボタンを下げる, でマウスが動く, を左/右クリック, でマウスのボタンを上げる
  kFocusEvents = 1u << 3,     // に入る, を離れる
  kResizeEvent = 1u << 4,     // の大きさが変わる
  kOwnKeys = 1u << 5,         // key events name the control; without it keys go straight to the window
  kDropEvent = 1u << 6,
};

struct ControlTemplate {
  ControlType type;
  Geometry design;      // element 0's place in pixels (the design's twips / 15)
  TextView caption;
  bool windowBackground;  // takes its window's background colour when made
  unsigned events;        // EventGroup bits
};

// The template of a kind this build makes; none for the kinds whose controls are not built.
std::optional<ControlTemplate> TemplateOf(ObjectKind kind);

// The event groups of a window, and of any kind (0 for kinds not built).
unsigned WindowEvents();
unsigned EventsOf(ObjectKind kind);

// Whether an object of `kind` raises the generic `eventWord` (mouse, focus, double click, resize); words that are
// not generic always pass.
bool KindRaises(ObjectKind kind, TextView eventWord);

}  // namespace rvk::gui
