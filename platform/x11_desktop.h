// The X desktop as programs see it: the screen's size, the top-level windows of every program, activating one of
// them, the state of the keyboard and synthetic key strokes (XTest).
//
// libX11 and libXtst are opened with dlopen on the first call, on a display connection of our own, so console
// programs that never ask load neither. There is no desktop when DISPLAY is not set (a console, or a Wayland
// session without X): Open() then says why. Under Wayland with X (XWayland), windows and keys reach the X programs
// only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::platform {

struct DesktopWindow {
  uint64_t id = 0;
  Text title;
  pid_t pid = 0;  // 0 when the window does not say
};

class X11Desktop {
 public:
  // The desktop of the process, connected on first use; null with `reason` (in Japanese, for a message) when
  // there is none.
  static X11Desktop* Open(Text& reason);

  virtual ~X11Desktop() = default;
  virtual void ScreenSize(int& width, int& height) = 0;
  // Visible (or minimised) top-level windows with a title that belong to no other window, topmost first.
  virtual std::vector<DesktopWindow> TopLevelWindows() = 0;
  // Brings the window to the front with the keyboard focus; false when it did not get the focus within a
  // second.
  virtual bool Activate(uint64_t window) = 0;
  // Whether any key producing the keysym is down.
  virtual bool KeysymDown(unsigned long keysym) = 0;
  // Whether the mouse button (1 left, 2 middle, 3 right) is down.
  virtual bool ButtonDown(int button) = 0;
  // Presses or releases the key of the keysym, mapping a spare key code to it when no key has it; false when the
  // key cannot be had. `needsShift` is set when the keysym sits on the shifted level of its key.
  virtual bool SendKeysym(unsigned long keysym, bool press, bool* needsShift = nullptr) = 0;
  // Waits until the X server has handled every request sent.
  virtual void Sync() = 0;
};

// The keysym of a character: Latin-1 characters are their own keysym, others U+ plus 0x01000000; line breaks are
// the Return key and a tab the Tab key.
unsigned long KeysymOfCharacter(char16_t c);

}  // namespace rvk::platform
