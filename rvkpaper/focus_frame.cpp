// Sentakuwaku: the focus frame, drawn by inverting pixels with a dotted line.
#include <X11/Xlib.h>

#include "rvkpaper/rvkpaper.h"

namespace {

bool xFailed = false;

// Xlib calls this instead of its default handler, which would end the process; an error only marks
// xFailed, so a missing window makes the call return 0.
int NoteError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Sentakuwaku(unsigned long window, int32_t left,
                                                                      int32_t top, int32_t right, int32_t bottom) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  xFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteError);
  bool drawn = false;
  XWindowAttributes attributes{};
  if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 && !xFailed) {
    XGCValues values{};
    values.function = GXxor;
    // Every bit of the window's depth is set, so XOR flips each pixel and drawing the same frame
    // twice restores it; at depth 24 the foreground is (1 << 24) - 1 = 0xFFFFFF.
    values.foreground = attributes.depth >= 32 ? ~0UL : (1UL << attributes.depth) - 1;
    values.line_style = LineOnOffDash;
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(display, window, GCFunction | GCForeground | GCLineStyle | GCSubwindowMode, &values);
    char dots[] = {1, 1};
    XSetDashes(display, gc, 0, dots, 2);
    if (right > left && bottom > top) {
      // X draws a rectangle one pixel wider and taller than the sizes given, so 1 is taken off:
      // left 10 and right 20 give width 9, covering pixels 10 to 19.
      XDrawRectangle(display, window, gc, left, top, static_cast<unsigned>(right - left - 1),
                     static_cast<unsigned>(bottom - top - 1));
    }
    XFreeGC(display, gc);
    // The sync makes the server report errors from the drawing before xFailed is read.
    XSync(display, False);
    drawn = !xFailed;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return drawn ? 1 : 0;
}
