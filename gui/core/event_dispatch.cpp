// Events: the procedures an object's event words run, and what the backend reports (clicks, closes, drops, keys,
// the mouse) turned into them.
#include "gui/core/control_kinds.h"
#include "gui/core/object_helpers.h"
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"

namespace rvk::gui {

using namespace detail;

std::vector<Text> ObjectSystem::EventNames(GuiObject& object, TextView eventWord) {
  if (object.kind == ObjectKind::kWindow) return WindowEventNames(object.tag, object.windowType, eventWord);
  GuiObject* window = Get(object.window);
  const Text windowName = window != nullptr ? window->tag : Text();
  if (object.kind == ObjectKind::kTimer) return TimerEventNames(windowName, object.number, eventWord);
  // Turtles raise the bare words クリック and ダブルクリック, for every turtle alike.
  if (object.kind == ObjectKind::kTurtle) {
    if (eventWord == u"をクリック" || eventWord == u"をダブルクリック") return {Text(eventWord.substr(1))};
    return {};
  }
  Text name;
  if (window != nullptr) {
    if (const auto found = window->reverse.find(object.id); found != window->reverse.end()) name = found->second;
  }
  if (name.empty()) name = object.kindWord + Number(object.number);
  return ControlEventNames(windowName, window != nullptr ? window->windowType : Text(), name, object.kindWord,
                           object.number, eventWord);
}

bool ObjectSystem::RunEvent(GuiObject& object, const std::vector<Text>& names) {
  // A timer's event belongs to its window: この is the window, as for the window's own events.
  const ObjectId id = object.kind == ObjectKind::kTimer && Get(object.window) != nullptr ? object.window : object.id;
  const ObjectId savedSubject = subject_;
  const ObjectId savedLast = lastObject_;
  subject_ = id;
  currentWindow_ = object.kind == ObjectKind::kWindow || id != object.id ? id : object.window;
  bool ran = false;
  for (const Text& name : names) {
    if (engine_.RunEventProcedure(name) != 0) {
      ran = true;
      break;
    }
    // Registered names are stored in full width; a procedure written with ボタン1 still answers.
    const Text half = HalfWidthAscii(name);
    if (half != name && engine_.RunEventProcedure(half) != 0) {
      ran = true;
      break;
    }
  }
  subject_ = Get(savedSubject) != nullptr ? savedSubject : 0;
  lastObject_ = Get(savedLast) != nullptr ? savedLast : 0;
  return ran;
}

void ObjectSystem::OnEvent(ControlHandle control, TextView eventWord) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end() || engine_.StopPending()) return;
  GuiObject* object = Get(found->second);
  if (object == nullptr || !KindRaises(object->kind, eventWord)) return;
  // An event never re-enters its own procedure: a slow timer skips ticks, a change made by the change
  // procedure itself raises nothing.
  const std::pair<ObjectId, Text> key{object->id, Text(eventWord)};
  if (!runningEvents_.insert(key).second) return;
  if (object->kind == ObjectKind::kBrowser && eventWord == u"で新しいウィンドウ") {
    BrowserWantsWindow(*object, EventNames(*object, eventWord));
  } else {
    RunEvent(*object, EventNames(*object, eventWord));
  }
  runningEvents_.erase(key);
}

void ObjectSystem::OnCloseRequest(ControlHandle control) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end()) return;
  if (GuiObject* window = Get(found->second); window != nullptr && window->kind == ObjectKind::kWindow) {
    CloseWindow(*window, false);
  }
}

void ObjectSystem::OnDrop(ControlHandle control, const std::vector<Text>& files) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end() || engine_.StopPending()) return;
  const ObjectId id = found->second;
  GuiObject* object = Get(id);
  if (object == nullptr) return;
  auto join = [](const std::vector<Text>& list) {
    Text joined;
    for (const Text& file : list) joined += (joined.empty() ? Text() : Text(u",")) + file;
    return joined;
  };
  if (object->kind != ObjectKind::kWindow) {
    droppedFiles_ = join(files);
    RunEvent(*object, EventNames(*object, u"にドラッグ＆ドロップ"));
    return;
  }
  // A window offers each file on its own until one finds no procedure; that file and the rest go together.
  std::vector<Text> collected;
  for (const Text& file : files) {
    object = Get(id);
    if (object == nullptr || engine_.StopPending()) return;
    if (collected.empty()) {
      engine_.Answer = file;
      std::vector<Text> names{Text(u"ドラッグ＆ドロップされた")};
      for (Text& name : EventNames(*object, u"にドラッグ＆ドロップされた")) names.push_back(std::move(name));
      if (RunEvent(*object, names)) continue;
    }
    collected.push_back(file);
  }
  object = Get(id);
  if (!collected.empty() && object != nullptr) {
    droppedFiles_ = join(collected);
    RunEvent(*object, EventNames(*object, u"にドラッグ＆ドロップ"));
  }
}

bool ObjectSystem::Raise(ObjectId id, TextView eventWord) {
  GuiObject* object = Get(id);
  if (object == nullptr || engine_.StopPending()) return false;
  return RunEvent(*object, EventNames(*object, eventWord));
}

GuiObject* ObjectSystem::KeyObject(ControlHandle control, const Text& keyName) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end() || engine_.StopPending()) return nullptr;
  GuiObject* object = Get(found->second);
  if (object != nullptr) pressedKey_ = keyName;
  return object;
}

void ObjectSystem::OnKeyDown(ControlHandle control, const Text& keyName, bool modifier) {
  GuiObject* object = KeyObject(control, keyName);
  if (object == nullptr) return;
  const ObjectId id = object->id;
  const ObjectId windowId = object->kind == ObjectKind::kWindow ? id : object->window;
  // Buttons, picture boxes and scroll bars hand their keys straight to the window.
  if (object->kind != ObjectKind::kWindow && (EventsOf(object->kind) & kOwnKeys) != 0) {
    Raise(id, u"でキーボードを押す");
    // A key with a modifier goes on to the window's own key events.
    if (!modifier) return;
  }
  WindowKeyDown(windowId, keyName);
}

void ObjectSystem::WindowKeyDown(ObjectId windowId, const Text& keyName) {
  Raise(windowId, u"でキーボードを押す");
  bool ran = Raise(windowId, u"で" + keyName + u"を押す");
  ran = Raise(windowId, u"でキーボード" + keyName + u"を押す") || ran;
  if (!ran && Get(windowId) != nullptr && !engine_.StopPending()) {
    RunEvent(*Get(windowId), {u"キーボード" + keyName + u"を押す"});
  }
}

void ObjectSystem::OnKeyUp(ControlHandle control, const Text& keyName, bool modifier) {
  GuiObject* object = KeyObject(control, keyName);
  if (object == nullptr) return;
  const ObjectId id = object->id;
  const ObjectId windowId = object->kind == ObjectKind::kWindow ? id : object->window;
  if (object->kind != ObjectKind::kWindow && (EventsOf(object->kind) & kOwnKeys) != 0) {
    Raise(id, u"でキーボードを離す");
    if (!modifier) return;
  }
  WindowKeyUp(windowId, keyName);
}

void ObjectSystem::WindowKeyUp(ObjectId windowId, const Text& keyName) {
  Raise(windowId, u"でキーボードを離す");
  Raise(windowId, u"で" + keyName + u"を離す");
  if (Get(windowId) == nullptr || engine_.StopPending()) return;
  if (!RunEvent(*Get(windowId), {keyName + u"を離す"}) && Get(windowId) != nullptr && !engine_.StopPending()) {
    RunEvent(*Get(windowId), {u"キーボード" + keyName + u"を離す"});
  }
}

void ObjectSystem::OnKeyPress(ControlHandle control) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end() || engine_.StopPending()) return;
  const ObjectId id = found->second;
  GuiObject* object = Get(id);
  // Only the kinds whose own keys are reported take key presses (check and option buttons do not).
  if (object == nullptr || object->kind == ObjectKind::kCheck || object->kind == ObjectKind::kOption ||
      (EventsOf(object->kind) & kOwnKeys) == 0) {
    return;
  }
  Raise(id, u"に" + pressedKey_ + u"を入力");
  Raise(id, u"に入力");
}

void ObjectSystem::OnMouse(ControlHandle control, Mouse action, int button, int x, int y) {
  const auto found = byHandle_.find(control);
  if (found == byHandle_.end() || engine_.StopPending()) return;
  const ObjectId id = found->second;
  GuiObject* object = Get(id);
  if (object == nullptr) return;
  const unsigned events = EventsOf(object->kind);
  const bool mouse = (events & kMouseEvents) != 0;
  auto clamp16 = [](int value) { return std::clamp(value, -32768, 32767); };
  mouseX_ = clamp16(x);
  mouseY_ = clamp16(y);
  switch (action) {
    case Mouse::kDown:
      pressedButton_ = Number(button);
      if (mouse) Raise(id, u"でマウスのボタンを下げる");
      break;
    case Mouse::kMove: {
      if (!mouse) break;
      // A slow move procedure of a control is not stacked up by the moves that arrive while it runs.
      const ObjectId windowId = object->kind == ObjectKind::kWindow ? id : object->window;
      const bool control = object->kind != ObjectKind::kWindow;
      if (control && !movingWindows_.insert(windowId).second) break;
      Raise(id, u"でマウスが動く");
      if (control) movingWindows_.erase(windowId);
      break;
    }
    case Mouse::kUp: {
      pressedButton_ = Number(button);
      const bool clicks = (events & kClickOnRelease) != 0 && button == 1;
      if (object->kind == ObjectKind::kOption) {
        Raise(id, button == 2 ? u"を右クリック" : u"をクリック");
        Raise(id, u"でマウスのボタンを上げる");
        break;
      }
      if (object->kind == ObjectKind::kFrame && clicks) {
        // A frame reports its click first, then the left click.
        Raise(id, u"をクリック");
        Raise(id, u"を左クリック");
        Raise(id, u"でマウスのボタンを上げる");
        break;
      }
      if (mouse) {
        if (button == 2) Raise(id, u"を右クリック");
        if (button == 1) Raise(id, u"を左クリック");
        Raise(id, u"でマウスのボタンを上げる");
      }
      if (clicks) Raise(id, u"をクリック");
      break;
    }
  }
}

ControlHandle ObjectSystem::ResolveTestTarget(const Text& name) {
  GuiObject* object = Lookup(name);
  if (object == nullptr && IsMainWindowName(name)) object = MainWindow(false);
  return object != nullptr ? object->handle : 0;
}

}  // namespace rvk::gui
