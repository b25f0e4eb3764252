// The boundary between the toolkit-free runtime and the Qt GUI module (librvkgui.so).
//
// rvkrun loads the module with dlopen the first time a program needs a window, a GUI box or a drawing surface,
// and reaches it only through this interface, so a console program never loads Qt.
#pragma once

#include "gui/core/control_backend.h"
#include "gui/core/tray_backend.h"
#include "lang/engine/dialogs.h"
#include "lang/engine/event_pump.h"

namespace rvk::media {
class PrintBackend;
}

namespace rvk::gui {

class GuiModule {
 public:
  virtual ~GuiModule() = default;
  virtual engine::Dialogs& GetDialogs() = 0;
  virtual engine::EventPump& GetEventPump() = 0;
  // The widgets of the object system (gui/core/object_system.h).
  virtual ControlBackend& GetControlBackend() = 0;
  // The notification-area icon of the host window (gui/core/tray_backend.h).
  virtual TrayBackend& GetTray() = 0;
  // Asked while a box waits for its answer: when it says stop, the box closes as if cancelled, so a stop signal
  // still ends a program that is showing a box.
  virtual void SetStopCheck(bool (*stopRequested)()) = 0;
  // Printing (media/printing/print_backend.h), opened on the first print; null with `failure` set when it cannot.
  virtual media::PrintBackend* GetPrinting(Text& failure) = 0;
  // The native window of a control, for a video to show in; 0 when it has none (gone, or no window system).
  virtual uint64_t NativeWindowOf(ControlHandle control) = 0;
};

// The module's one exported symbol. Creates the application object on the first call and returns the same
// module afterwards; returns null when no display can be opened.
using GuiModuleEntry = GuiModule* (*)();
inline constexpr const char* kGuiModuleEntryName = "rvk_gui_module_open";
inline constexpr const char* kGuiModuleFileName = "librvkgui.so";
// Why the entry returned null, in one line of UTF-8 (which display was tried and what failed).
using GuiModuleFailure = const char* (*)();
inline constexpr const char* kGuiModuleFailureName = "rvk_gui_module_failure";

}  // namespace rvk::gui
