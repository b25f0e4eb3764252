// 入力 and 入力２: key strokes sent to another program's window; キー状態: whether a key is down.
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/files/file_support.h"
#include "library/system/key_strokes.h"
#include "library/system/system_commands.h"
#include "platform/x11_desktop.h"

namespace rvk::library::system {

using namespace engine;

namespace {

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

bool SameTitle(TextView a, TextView b, size_t length) {
  if (a.size() < length || b.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

platform::X11Desktop* Desktop(Engine& engine, TextView need) {
  Text reason;
  platform::X11Desktop* desktop = platform::X11Desktop::Open(reason);
  if (!desktop) {
    const Text message = Text(need) + u"：" + reason;
    FailureScope failure(engine, message);
    engine.ReportError(999, kWarningIcon, message);
  }
  return desktop;
}

// Brings the application the Target names to the front: by process id when the text is a number (the answer of
// 起動), else by window title (the whole title, else its beginning; letter case ignored). False after reporting.
bool ActivateTarget(Statement& statement, Engine& engine, platform::X11Desktop& desktop) {
  if (statement.Target.empty()) return true;
  const Text application = engine.EvaluatePhrase(statement.Target);
  engine.eventPump().ProcessPendingEvents();
  const std::vector<platform::DesktopWindow> windows = desktop.TopLevelWindows();
  const platform::DesktopWindow* chosen = nullptr;
  if (IsNumericText(application)) {
    const auto pid = static_cast<pid_t>(ToNumber(application));
    for (const platform::DesktopWindow& window : windows) {
      if (window.pid == pid) {
        chosen = &window;
        break;
      }
    }
  } else {
    for (const platform::DesktopWindow& window : windows) {
      if (window.title.size() == application.size() && SameTitle(window.title, application, application.size())) {
        chosen = &window;
        break;
      }
    }
    for (const platform::DesktopWindow& window : windows) {
      if (!chosen && SameTitle(window.title, application, application.size())) chosen = &window;
    }
  }
  if (!chosen) {
    engine.ReportError(201, kStopIcon, application);
    return false;
  }
  if (!desktop.Activate(chosen->id)) {
    engine.ReportError(210, kWarningIcon, application);
    return false;
  }
  return true;
}

void Press(platform::X11Desktop& desktop, unsigned long keysym, bool down) { desktop.SendKeysym(keysym, down); }

bool SendStroke(platform::X11Desktop& desktop, const KeyStroke& stroke) {
  if (stroke.control) Press(desktop, XK_Control_L, true);
  if (stroke.alt) Press(desktop, XK_Alt_L, true);
  if (stroke.shift) Press(desktop, XK_Shift_L, true);
  const unsigned long keysym = stroke.keysym ? stroke.keysym : platform::KeysymOfCharacter(stroke.character);
  bool needsShift = false;
  bool sent = desktop.SendKeysym(keysym, true, &needsShift);
  // A character on the shifted level of its key (upper case, "!") is typed with Shift, as the keyboard would.
  if (sent && needsShift && !stroke.shift) {
    desktop.SendKeysym(keysym, false);
    Press(desktop, XK_Shift_L, true);
    desktop.SendKeysym(keysym, true);
    desktop.SendKeysym(keysym, false);
    Press(desktop, XK_Shift_L, false);
  } else if (sent) {
    desktop.SendKeysym(keysym, false);
  }
  if (stroke.shift) Press(desktop, XK_Shift_L, false);
  if (stroke.alt) Press(desktop, XK_Alt_L, false);
  if (stroke.control) Press(desktop, XK_Control_L, false);
  desktop.Sync();
  return sent;
}

}  // namespace

void SendKeys(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text keys = engine.EvaluatePhrase(statement.Operand);
  const std::optional<std::vector<KeyStroke>> strokes = ParseKeyStrokes(keys);
  if (!strokes) {
    engine.ReportError(41, kStopIcon, u"送るキー「" + keys + u"」");
    return;
  }
  platform::X11Desktop* desktop = Desktop(engine, u"入力");
  if (!desktop || !ActivateTarget(statement, engine, *desktop)) return;
  for (const KeyStroke& stroke : *strokes) {
    if (!SendStroke(*desktop, stroke)) {
      engine.ReportError(41, kStopIcon, u"送るキー「" + keys + u"」");
      break;
    }
  }
  engine.eventPump().ProcessPendingEvents();
}

void SendKeyCodes(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text keys = engine.EvaluatePhrase(statement.Operand);
  platform::X11Desktop* desktop = Desktop(engine, u"入力２");
  if (!desktop || !ActivateTarget(statement, engine, *desktop)) return;
  // Each character's code is a key number; the first character beyond 255 ends the command.
  for (char16_t c : keys) {
    if (c > 255) break;
    const unsigned long keysym = KeysymOfKeyNumber(c);
    if (keysym != 0) {
      desktop->SendKeysym(keysym, true);
      desktop->SendKeysym(keysym, false);
      desktop->Sync();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  engine.eventPump().ProcessPendingEvents();
}

void KeyState(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = files::ArgumentSlots(argument, 2);
  const Text key = engine.EvaluatePhrase(slots[0]);
  const Text modifiers = slots[1].empty() ? Text() : engine.EvaluatePhrase(slots[1]);
  result = u"0";
  platform::X11Desktop* desktop = Desktop(engine, u"キー状態");
  if (!desktop) return;
  bool down = false;
  if (key == kLineBreak || key == u"\r" || key == u"\n") {
    down = desktop->KeysymDown(XK_Return);
  } else if (key.size() == 1) {
    // A letter names its key whatever its case: "a" is the A key, as the program means.
    char16_t c = key[0];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    const unsigned long keysym = c < 0x80 ? KeysymOfKeyNumber(c) : 0;
    down = desktop->KeysymDown(keysym ? keysym : platform::KeysymOfCharacter(key[0]));
  } else if (IsNumericText(key)) {
    const int number = static_cast<int>(ToNumber(key));
    if (const int button = MouseButtonOfKeyNumber(number)) {
      down = desktop->ButtonDown(button);
    } else if (number == 0x10 || number == 0x11 || number == 0x12) {
      const unsigned long left = number == 0x10 ? XK_Shift_L : number == 0x11 ? XK_Control_L : XK_Alt_L;
      down = desktop->KeysymDown(left) || desktop->KeysymDown(left + 1);
    } else if (const unsigned long keysym = KeysymOfKeyNumber(number)) {
      down = desktop->KeysymDown(keysym);
    }
  }
  // Each modifier word asks that its key is down too (either of its two keys).
  size_t start = 0;
  while (down && start <= modifiers.size()) {
    size_t end = modifiers.find_first_of(u" 　", start);
    if (end == Text::npos) end = modifiers.size();
    const TextView word = TextView(modifiers).substr(start, end - start);
    if (word == u"コントロール") down = desktop->KeysymDown(XK_Control_L) || desktop->KeysymDown(XK_Control_R);
    if (word == u"シフト") down = desktop->KeysymDown(XK_Shift_L) || desktop->KeysymDown(XK_Shift_R);
    if (word == u"オルト") down = desktop->KeysymDown(XK_Alt_L) || desktop->KeysymDown(XK_Alt_R);
    start = end + 1;
  }
  result = down ? u"1" : u"0";
}

}  // namespace rvk::library::system
