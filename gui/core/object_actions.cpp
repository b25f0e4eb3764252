// Commands that act on whole objects: stacking, focus, repainting, moving and keeping windows on top, the
// container new controls go into, undo, the clipboard and searching a list box.
#include <algorithm>
#include <chrono>
#include <thread>

#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

namespace {
Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// Case-insensitive "begins with", as list boxes find their items.
bool BeginsWithIgnoringCase(TextView item, TextView prefix) {
  if (prefix.size() > item.size()) return false;
  return NameKey(item.substr(0, prefix.size())) == NameKey(prefix);
}
}  // namespace

void ObjectSystem::Stack(TextView name, bool toFront) {
  if (GuiObject* object = FindObject(name, true)) backend_->Stack(object->handle, toFront);
}

void ObjectSystem::FocusOn(TextView name) {
  if (GuiObject* object = FindObject(name, false)) backend_->Focus(object->handle);
}

void ObjectSystem::Redraw(TextView name) {
  // Drawn pictures are kept by their surfaces already, so repainting is all that is left to do.
  if (GuiObject* object = FindObject(name, false)) backend_->Repaint(object->handle);
}

void ObjectSystem::StartMoving(TextView name) {
  GuiObject* object = FindObject(name, false);
  if (object == nullptr || object->kind != ObjectKind::kWindow) return;
  // A window system that cannot move windows for the program (the offscreen one) leaves the window where it is.
  backend_->StartMove(object->handle);
}

void ObjectSystem::KeepOnTop(TextView name, bool onTop) {
  GuiObject* object = FindObject(name, false);
  if (object == nullptr || object->kind != ObjectKind::kWindow) return;
  backend_->SetTopmost(object->handle, onTop);
  object->prop[u"最前面"] = onTop ? u"1" : u"0";  // what the 最前面 property reads back
}

void ObjectSystem::ActivateTitled(const Text& title) {
  if (objects_.empty() || backend_ == nullptr) return;
  for (const auto& [id, object] : objects_) {
    if (object->kind == ObjectKind::kWindow && backend_->IsVisible(object->handle) &&
        backend_->GetText(object->handle) == title) {
      backend_->Focus(object->handle);
      backend_->RaiseWindow(object->handle);
      currentWindow_ = id;
      return;
    }
  }
}

void ObjectSystem::PlaceControlsIn(TextView name) {
  GuiObject* object = FindObject(name, false);
  if (object == nullptr) return;
  container_ = object->id;
  // The current turtle goes along into a frame or picture box of its window, or back onto the window.
  GuiObject* turtle = CurrentTurtle();
  const bool holds = object->kind == ObjectKind::kWindow || object->kind == ObjectKind::kFrame ||
                     object->kind == ObjectKind::kPicture;
  if (turtle != nullptr && holds && WindowOf(*object) != nullptr && WindowOf(*object)->id == turtle->window) {
    const Geometry g = backend_->GetGeometry(turtle->handle);
    backend_->SetContainer(turtle->handle, object->handle, g.x, g.y);
  }
}

Text ObjectSystem::ContainerName() {
  if (GuiObject* container = Get(container_)) return ObjectName(*container);
  GuiObject* window = Get(currentWindow_);
  return window != nullptr ? ObjectName(*window) : Text();
}

Text ObjectSystem::ActiveWindowTitle() {
  if (backend_ == nullptr) return {};
  GuiObject* window = ByHandle(backend_->ActiveWindow());
  return window != nullptr ? backend_->GetText(window->handle) : Text();
}

bool ObjectSystem::ScreenCursor(int& x, int& y) {
  ControlBackend* backend = QuietBackend();
  if (backend == nullptr) return false;
  backend->CursorPosition(x, y);
  return true;
}

void ObjectSystem::UndoIn(TextView name) {
  GuiObject* object = FindObject(name, false);
  if (object == nullptr) return;
  if (object->kind == ObjectKind::kText || object->kind == ObjectKind::kMultiLineText) {
    backend_->Undo(object->handle);
  }
}

void ObjectSystem::CopyToClipboard(const Text& text) {
  if (ControlBackend* backend = EnsureBackend(u"クリップボードを使う")) backend->SetClipboardText(text);
}

bool ObjectSystem::ShowsPicture(TextView name) {
  if (!HasObjects()) return false;
  const GuiObject* object = Lookup(Trim(name));
  return object != nullptr && (object->kind == ObjectKind::kWindow || object->kind == ObjectKind::kPicture ||
                               object->kind == ObjectKind::kImage);
}

Text ObjectSystem::PasteFromClipboard() {
  ControlBackend* backend = EnsureBackend(u"クリップボードを使う");
  return backend ? backend->ClipboardText() : Text();
}

bool ObjectSystem::IsTextBoxNamed(TextView name) {
  const GuiObject* object = Lookup(name);
  return object != nullptr && (object->kind == ObjectKind::kText || object->kind == ObjectKind::kMultiLineText);
}

bool ObjectSystem::SearchIn(TextView name, const Text& what) {
  GuiObject* object = Lookup(Trim(name));
  if (object == nullptr || object->kind != ObjectKind::kList) return false;
  lastObject_ = object->id;
  const std::vector<Text> items = backend_->Items(object->handle);
  const auto found = std::find_if(items.begin(), items.end(),
                                  [&](const Text& item) { return BeginsWithIgnoringCase(item, what); });
  backend_->SetAttribute(object->handle, Attribute::kSelectedIndex,
                         found != items.end() ? static_cast<int>(found - items.begin()) : -1);
  return true;
}

void ObjectSystem::FindInTextBox(TextView name, const Text& find, const Text& replace, bool replacing) {
  GuiObject* object = Lookup(Trim(name));
  if (object == nullptr || (object->kind != ObjectKind::kText && object->kind != ObjectKind::kMultiLineText)) {
    engine_.ReportError(105, engine::kStopIcon);
    return;
  }
  lastObject_ = object->id;
  // One find dialog at a time: a second request while one is open returns at once.
  if (!backend_->OpenFind(object->handle, find, replace, replacing)) return;
  while (backend_->FindOpen() && !engine_.StopPending()) {
    engine_.eventPump().ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ObjectSystem::OnNotice(const Text& message, const Text& title) {
  try {
    engine_.dialogs().ShowMessage(message, engine::kInformationIcon, title);
  } catch (const engine::DialogUnavailable&) {
    // Nobody to tell: the search simply found nothing more.
  }
}

}  // namespace rvk::gui
