#include "platform/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "lang/text/utf.h"

namespace rvk::platform {

namespace {

// The Xlib and XTest entry points we use, looked up once.
struct XlibApi {
  Display* (*OpenDisplay)(const char*);
  int (*CloseDisplay)(Display*);
  Atom (*InternAtom)(Display*, const char*, Bool);
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**);
  int (*Free)(void*);
  Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
  Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*);
  Status (*GetTransientForHint)(Display*, Window, Window*);
  int (*QueryKeymap)(Display*, char[32]);
  KeyCode (*KeysymToKeycode)(Display*, KeySym);
  KeySym* (*GetKeyboardMapping)(Display*, KeyCode, int, int*);
  int (*ChangeKeyboardMapping)(Display*, int, int, KeySym*, int);
  int (*DisplayKeycodes)(Display*, int*, int*);
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*);
  int (*RaiseWindow)(Display*, Window);
  int (*MapRaised)(Display*, Window);
  int (*SetInputFocus)(Display*, Window, int, Time);
  int (*GetInputFocus)(Display*, Window*, int*);
  Bool (*QueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);
  int (*Sync)(Display*, Bool);
  int (*Flush)(Display*);
  XErrorHandler (*SetErrorHandler)(XErrorHandler);
  Bool (*TestQueryExtension)(Display*, int*, int*, int*, int*);
  int (*TestFakeKeyEvent)(Display*, unsigned int, Bool, unsigned long);
};

template <class Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool LoadApi(XlibApi& api, Text& reason) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11 || !xtst) {
    reason = u"Xのライブラリ（libX11、libXtst）が見つかりません。Debianではパッケージ「libxtst6」を入れてください。";
    return false;
  }
  const bool ok =
      Resolve(x11, "XOpenDisplay", api.OpenDisplay) && Resolve(x11, "XCloseDisplay", api.CloseDisplay) &&
      Resolve(x11, "XInternAtom", api.InternAtom) && Resolve(x11, "XGetWindowProperty", api.GetWindowProperty) &&
      Resolve(x11, "XFree", api.Free) && Resolve(x11, "XQueryTree", api.QueryTree) &&
      Resolve(x11, "XGetWindowAttributes", api.GetWindowAttributes) &&
      Resolve(x11, "XGetTransientForHint", api.GetTransientForHint) &&
      Resolve(x11, "XQueryKeymap", api.QueryKeymap) && Resolve(x11, "XKeysymToKeycode", api.KeysymToKeycode) &&
      Resolve(x11, "XGetKeyboardMapping", api.GetKeyboardMapping) &&
      Resolve(x11, "XChangeKeyboardMapping", api.ChangeKeyboardMapping) &&
      Resolve(x11, "XDisplayKeycodes", api.DisplayKeycodes) && Resolve(x11, "XSendEvent", api.SendEvent) &&
      Resolve(x11, "XRaiseWindow", api.RaiseWindow) && Resolve(x11, "XMapRaised", api.MapRaised) &&
      Resolve(x11, "XSetInputFocus", api.SetInputFocus) && Resolve(x11, "XGetInputFocus", api.GetInputFocus) &&
      Resolve(x11, "XQueryPointer", api.QueryPointer) && Resolve(x11, "XSync", api.Sync) &&
      Resolve(x11, "XFlush", api.Flush) && Resolve(x11, "XSetErrorHandler", api.SetErrorHandler) &&
      Resolve(xtst, "XTestQueryExtension", api.TestQueryExtension) &&
      Resolve(xtst, "XTestFakeKeyEvent", api.TestFakeKeyEvent);
  if (!ok) reason = u"Xのライブラリに必要な関数がありません。";
  return ok;
}

// A window that went away between two requests is no reason to end the process, as Xlib's own handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class XlibDesktop final : public X11Desktop {
 public:
  XlibDesktop(const XlibApi& api, Display* display) : x_(api), display_(display) {
    root_ = DefaultRootWindow(display_);
    x_.DisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
  }
  ~XlibDesktop() override { x_.CloseDisplay(display_); }

  void ScreenSize(int& width, int& height) override {
    width = DisplayWidth(display_, DefaultScreen(display_));
    height = DisplayHeight(display_, DefaultScreen(display_));
  }

  std::vector<DesktopWindow> TopLevelWindows() override {
    std::vector<Window> order = WindowListProperty("_NET_CLIENT_LIST_STACKING");
    if (order.empty()) order = WindowListProperty("_NET_CLIENT_LIST");
    if (order.empty()) order = RootChildren();
    std::vector<DesktopWindow> windows;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const Window window = *it;
      XWindowAttributes attributes{};
      if (!x_.GetWindowAttributes(display_, window, &attributes)) continue;
      if (attributes.map_state != IsViewable && !IsIconic(window)) continue;
      Window owner = 0;
      if (x_.GetTransientForHint(display_, window, &owner) && owner != 0) continue;
      DesktopWindow entry{window, Title(window), static_cast<pid_t>(CardinalProperty(window, "_NET_WM_PID"))};
      if (!entry.title.empty()) windows.push_back(std::move(entry));
    }
    return windows;
  }

  bool Activate(uint64_t window) override {
    const Window target = static_cast<Window>(window);
    x_.MapRaised(display_, target);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = x_.InternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a request from a pager or tool, which the window manager honours
    event.xclient.data.l[1] = CurrentTime;
    x_.SendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x_.SetInputFocus(display_, target, RevertToParent, CurrentTime);
    x_.Sync(display_, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
      if (HasFocus(target)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      x_.SetInputFocus(display_, target, RevertToParent, CurrentTime);
      x_.Sync(display_, False);
    }
  }

  bool KeysymDown(unsigned long keysym) override {
    char keys[32] = {};
    x_.QueryKeymap(display_, keys);
    for (int code = minKeycode_; code <= maxKeycode_; ++code) {
      if (!(keys[code / 8] & (1 << (code % 8)))) continue;
      int perCode = 0;
      KeySym* symbols = x_.GetKeyboardMapping(display_, static_cast<KeyCode>(code), 1, &perCode);
      bool found = false;
      for (int i = 0; symbols && i < perCode; ++i) found = found || symbols[i] == keysym;
      if (symbols) x_.Free(symbols);
      if (found) return true;
    }
    return false;
  }

  bool ButtonDown(int button) override {
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!x_.QueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    const unsigned int bits[] = {0, Button1Mask, Button2Mask, Button3Mask};
    return button >= 1 && button <= 3 && (mask & bits[button]) != 0;
  }

  bool SendKeysym(unsigned long keysym, bool press, bool* needsShift) override {
    if (needsShift) *needsShift = false;
    KeyCode code = x_.KeysymToKeycode(display_, keysym);
    if (code != 0) {
      if (needsShift) *needsShift = OnShiftedLevel(code, keysym);
    } else {
      code = SpareKeyFor(keysym);
      if (code == 0) return false;
    }
    x_.TestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
    x_.Flush(display_);
    return true;
  }

  void Sync() override { x_.Sync(display_, False); }

 private:
  std::vector<Window> WindowListProperty(const char* name) {
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x_.GetWindowProperty(display_, root_, x_.InternAtom(display_, name, False), 0, 1 << 16, False, XA_WINDOW,
                             &type, &format, &count, &after, &data) == Success && data) {
      if (format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
      }
      x_.Free(data);
    }
    return windows;
  }

  std::vector<Window> RootChildren() {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (x_.QueryTree(display_, root_, &rootReturn, &parent, &children, &count) && children) {
      windows.assign(children, children + count);
      x_.Free(children);
    }
    return windows;
  }

  long CardinalProperty(Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (x_.GetWindowProperty(display_, window, x_.InternAtom(display_, name, False), 0, 1, False, AnyPropertyType,
                             &type, &format, &count, &after, &data) == Success && data) {
      if (format == 32 && count == 1) value = *reinterpret_cast<const long*>(data);
      x_.Free(data);
    }
    return value;
  }

  bool IsIconic(Window window) {
    return CardinalProperty(window, "WM_STATE") == 3;  // IconicState
  }

  std::string StringProperty(Window window, Atom property, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (x_.GetWindowProperty(display_, window, property, 0, 1 << 14, False, wanted, &type, &format, &count,
                             &after, &data) == Success && data) {
      if (format == 8) value.assign(reinterpret_cast<const char*>(data), count);
      x_.Free(data);
    }
    return value;
  }

  Text Title(Window window) {
    const Atom utf8 = x_.InternAtom(display_, "UTF8_STRING", False);
    const std::string name = StringProperty(window, x_.InternAtom(display_, "_NET_WM_NAME", False), utf8);
    if (!name.empty()) return text::FromUtf8(name);
    // WM_NAME is Latin-1 by the book, but many programs put UTF-8 there.
    const std::string legacy = StringProperty(window, XA_WM_NAME, AnyPropertyType);
    if (text::IsValidUtf8(legacy)) return text::FromUtf8(legacy);
    Text title;
    for (unsigned char c : legacy) title += static_cast<char16_t>(c);
    return title;
  }

  bool HasFocus(Window target) {
    const Atom active = x_.InternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window current = 0;
    if (x_.GetWindowProperty(display_, root_, active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                             &data) == Success && data) {
      if (format == 32 && count == 1) current = *reinterpret_cast<const Window*>(data);
      x_.Free(data);
    }
    if (current == target) return true;
    Window focus = 0;
    int revert = 0;
    x_.GetInputFocus(display_, &focus, &revert);
    // The focus may sit on a child of the frame the program made.
    for (Window w = focus; w != 0 && w != root_ && w != PointerRoot;) {
      if (w == target) return true;
      Window rootReturn = 0, parent = 0;
      Window* children = nullptr;
      unsigned int n = 0;
      if (!x_.QueryTree(display_, w, &rootReturn, &parent, &children, &n)) break;
      if (children) x_.Free(children);
      w = parent;
    }
    return false;
  }

  bool OnShiftedLevel(KeyCode code, unsigned long keysym) {
    int perCode = 0;
    KeySym* symbols = x_.GetKeyboardMapping(display_, code, 1, &perCode);
    if (!symbols) return false;
    const bool shifted = perCode > 1 && symbols[0] != keysym && symbols[1] == keysym;
    x_.Free(symbols);
    return shifted;
  }

  // Key codes no key uses, each given a keysym the keyboard lacks for as long as possible (as key-typing tools do
  // for such characters). The receiving program reads a key event with the mapping it holds when it gets to the
  // event, so a mapping is neither taken back at the end nor replaced while a recent one may still be read: the
  // least recently used code is given a new keysym only after the others are used, and after a pause.
  KeyCode SpareKeyFor(unsigned long keysym) {
    if (!sparesFound_) {
      sparesFound_ = true;
      for (int code = maxKeycode_; code >= minKeycode_; --code) {
        int perCode = 0;
        KeySym* symbols = x_.GetKeyboardMapping(display_, static_cast<KeyCode>(code), 1, &perCode);
        bool empty = true;
        for (int i = 0; symbols && i < perCode; ++i) empty = empty && symbols[i] == NoSymbol;
        if (symbols) x_.Free(symbols);
        if (empty) spares_.push_back({static_cast<KeyCode>(code), NoSymbol, 0});
      }
    }
    if (spares_.empty()) return 0;
    ++useCount_;
    Spare* chosen = &spares_.front();
    for (Spare& spare : spares_) {
      if (spare.keysym == keysym) {
        spare.lastUse = useCount_;
        return spare.code;
      }
      if (spare.lastUse < chosen->lastUse) chosen = &spare;
    }
    if (chosen->keysym != NoSymbol) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    KeySym symbols[2] = {keysym, keysym};
    x_.ChangeKeyboardMapping(display_, chosen->code, 2, symbols, 1);
    x_.Sync(display_, False);
    chosen->keysym = keysym;
    chosen->lastUse = useCount_;
    return chosen->code;
  }

  struct Spare {
    KeyCode code;
    unsigned long keysym;
    uint64_t lastUse;
  };

  XlibApi x_;
  Display* display_;
  Window root_ = 0;
  int minKeycode_ = 8;
  int maxKeycode_ = 255;
  std::vector<Spare> spares_;
  bool sparesFound_ = false;
  uint64_t useCount_ = 0;
};

}  // namespace

X11Desktop* X11Desktop::Open(Text& reason) {
  static std::unique_ptr<X11Desktop> desktop;
  static Text failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const char* display = std::getenv("DISPLAY");
    XlibApi api{};
    if (!display || !*display) {
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      failure = (wayland && *wayland)
                    ? u"Waylandのセッションでは、ほかのプログラムのウィンドウやキー入力、画面を扱えません（Xの画面がありません）。"
                    : u"画面（Xのディスプレイ）がありません。環境変数DISPLAYが設定されていません。";
    } else if (LoadApi(api, failure)) {
      Display* connection = api.OpenDisplay(display);
      int event = 0, error = 0, major = 0, minor = 0;
      if (!connection) {
        failure = u"Xのディスプレイ「" + text::FromUtf8(display) + u"」に接続できません。";
      } else if (!api.TestQueryExtension(connection, &event, &error, &major, &minor)) {
        api.CloseDisplay(connection);
        failure = u"XサーバにXTest拡張がないため、キー入力を送れません。";
      } else {
        api.SetErrorHandler(IgnoreXError);
        desktop = std::make_unique<XlibDesktop>(api, connection);
      }
    }
  }
  if (!desktop) reason = failure;
  return desktop.get();
}

unsigned long KeysymOfCharacter(char16_t c) {
  if (c == u'\r' || c == u'\n') return XK_Return;
  if (c == u'\t') return XK_Tab;
  if (c == u'\b') return XK_BackSpace;
  if (c == 0x1B) return XK_Escape;
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return c;
  return 0x01000000u + c;
}

}  // namespace rvk::platform
