// The narrow interface between the object system and a toolkit. The object system keeps names, registries,
// properties' value formats and event procedures; a backend only makes widgets, moves values in and out of them
// and reports what the user did. The Qt module implements it (gui/qt/qt_controls.h); tests may fake it.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/core/colour.h"
#include "lang/text/text.h"

namespace rvk::gui {

using ControlHandle = uint64_t;  // 0 is no control

class TrayBackend;

enum class ControlType { kWindow, kButton, kTextBox, kMultiLineText, kLabel, kTimer };

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class ColourRole { kForeground, kBackground };

// One line of a --test-events script: at `atMs` milliseconds after the script was armed, do `action` on the
// object `target` (resolved by name when the time comes) with `argument`.
struct TestEvent {
  int64_t atMs = 0;
  Text action;  // click, key, drop, close
  Text target;
  Text argument;
  int line = 0;
};

// What a backend tells the object system. Calls arrive on the GUI thread while the program lets events run.
class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  virtual void OnEvent(ControlHandle control, TextView eventWord) = 0;
  // The user asked to close a window. The object system runs its procedures and closes it (through
  // ControlBackend::Destroy) or keeps it; the backend itself never closes a window.
  virtual void OnCloseRequest(ControlHandle window) = 0;
  virtual void OnDrop(ControlHandle control, const std::vector<Text>& files) = 0;
  // A key went down in a control: `keyName` is the language's key name (A, エンター, コントロール＋S …) and
  // `modifier` whether Shift, Ctrl or Alt was held.
  virtual void OnKeyDown(ControlHandle control, const Text& keyName, bool modifier) = 0;
  // For test events: the control that a name denotes now, or 0.
  virtual ControlHandle ResolveTestTarget(const Text& name) = 0;
};

class ControlBackend {
 public:
  virtual ~ControlBackend() = default;
  virtual void SetEvents(ControlEvents* events) = 0;

  // A new window, hidden, at the design size.
  virtual ControlHandle CreateWindow() = 0;
  // A new control of `window`, hidden (timers stopped).
  virtual ControlHandle CreateControl(ControlHandle window, ControlType type) = 0;
  // Hides and removes a control or a window with its controls. Safe inside that control's own event.
  virtual void Destroy(ControlHandle control) = 0;

  virtual void SetText(ControlHandle control, const Text& text) = 0;  // window title, caption or text
  virtual Text GetText(ControlHandle control) = 0;
  // Controls: in their window's client area. Windows: the outer frame on the screen.
  virtual void SetGeometry(ControlHandle control, const Geometry& geometry) = 0;
  virtual Geometry GetGeometry(ControlHandle control) = 0;
  // The client area of a window: width and height (x and y are 0).
  virtual Geometry ClientArea(ControlHandle window) = 0;
  virtual void SetClientSize(ControlHandle window, int width, int height) = 0;
  virtual void SetVisible(ControlHandle control, bool visible) = 0;
  virtual bool IsVisible(ControlHandle control) = 0;
  virtual void SetEnabled(ControlHandle control, bool enabled) = 0;
  virtual bool IsEnabled(ControlHandle control) = 0;
  virtual void SetColour(ControlHandle control, ColourRole role, ColourValue colour) = 0;
  virtual ColourValue GetColour(ControlHandle control, ColourRole role) = 0;
  virtual void SetToolTip(ControlHandle control, const Text& tip) = 0;
  virtual Text GetToolTip(ControlHandle control) = 0;
  virtual void SetReadOnly(ControlHandle control, bool readOnly) = 0;
  virtual bool IsReadOnly(ControlHandle control) = 0;
  // Timers: interval in milliseconds; a timer runs when it is enabled and its interval is above 0.
  virtual void SetTimer(ControlHandle timer, int intervalMs, bool enabled) = 0;
  virtual void RaiseWindow(ControlHandle window) = 0;
  // Windows: the look of a window kind (0 ordinary, 1 fixed, 2 borderless, 3 tool, 4 fixed tool, 5 full screen),
  // staying above other windows, and blocking the program's other windows while it is shown modally.
  virtual void SetWindowStyle(ControlHandle window, int style) = 0;
  virtual void SetStaysOnTop(ControlHandle window, bool onTop) = 0;
  virtual void SetModal(ControlHandle window, bool modal) = 0;

  // Whether anything can still raise an event: a visible window, a running timer or a pending test event.
  virtual bool CanDeliverEvents() = 0;
  virtual void ScheduleTestEvents(std::vector<TestEvent> events) = 0;
};

// Where the object system gets its backend: the first window or control loads the GUI module. Null when no
// display can be had; FailureReason says why.
class BackendSource {
 public:
  virtual ~BackendSource() = default;
  virtual ControlBackend* Backend() = 0;
  virtual Text FailureReason() = 0;
  // The test-event script given on the command line; handed out once.
  virtual std::vector<TestEvent> TakeTestEvents() { return {}; }
  // The notification-area icon (gui/core/tray_backend.h), once Backend() has loaded the module; null: none.
  virtual TrayBackend* Tray() { return nullptr; }
};

}  // namespace rvk::gui
