// The object system's side of drawing: each window's drawing point and turtle 0, the container drawing goes to,
// the current turtle and its picture.
#include <algorithm>
#include <cmath>

#include "gui/core/control_kinds.h"
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "media/drawing_backend.h"
#include "media/heading_pictures.h"

namespace rvk::gui {

// Drawing reports "not available" under the given name only when a control backend exists but
// offers no drawing backend. When there is no control backend, it returns null without reporting
// anything here.
media::DrawingBackend* ObjectSystem::Drawing(TextView need) {
  ControlBackend* backend = EnsureBackend(need);
  media::DrawingBackend* drawing = backend != nullptr ? backend->Drawing() : nullptr;
  if (backend != nullptr && drawing == nullptr) engine_.ReportNotAvailable(Text(need));
  return drawing;
}

// The drawing point starts at the centre of the client area: a 400×300 client gives currentX 200
// and currentY 150. The turtle's square is centred with integer arithmetic, so with size s its
// top-left is (200 - s/2, 150 - s/2). The new turtle is registered as カメ0 and becomes the current
// turtle.
void ObjectSystem::PrepareDrawing(GuiObject& window) {
  const Geometry client = backend_->ClientArea(window.handle);
  window.currentX = static_cast<float>(client.width / 2.0);
  window.currentY = static_cast<float>(client.height / 2.0);
  // Turtle 0 waits hidden in the middle of every window.
  auto turtle = std::make_unique<GuiObject>();
  turtle->id = nextId_++;
  turtle->kind = ObjectKind::kTurtle;
  turtle->kindWord = u"カメ";
  turtle->window = window.id;
  turtle->handle = backend_->CreateControl(window.handle, ControlType::kTurtle);
  const int size = media::kTurtleSize;
  backend_->SetGeometry(turtle->handle, {client.width / 2 - size / 2, client.height / 2 - size / 2, size, size});
  // Mapping the control handle back to the object id lets backend events for the turtle find it.
  byHandle_[turtle->handle] = turtle->id;
  // The raw pointer is taken before ownership moves into objects_.
  GuiObject* made = turtle.get();
  objects_[turtle->id] = std::move(turtle);
  RegisterName(window, made->id, u"カメ0");
  turtleObject_ = made->id;
  ShowHeadingPicture(made);
}

// Resetting unlocks drawing and puts the screen cursor back to shape 0. Without a backend it does
// nothing.
void ObjectSystem::ResetDrawing() {
  if (backend_ == nullptr) return;
  if (media::DrawingBackend* drawing = backend_->Drawing()) {
    drawing->SetDrawingLock(false);
    drawing->SetScreenCursor(0, {});
  }
}

// Drawing falls back to the current window when container_ no longer names a live object.
GuiObject* ObjectSystem::DrawingContainer() {
  if (GuiObject* container = Get(container_)) return container;
  return CurrentWindow();
}

// The cached turtle id is used while it stays valid. Otherwise the current window's カメ0 is looked
// up and cached again.
GuiObject* ObjectSystem::CurrentTurtle() {
  if (GuiObject* turtle = Get(turtleObject_)) return turtle;
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return nullptr;
  const auto found = window->names.find(NameKey(u"カメ0"));
  if (found != window->names.end() && Get(found->second) != nullptr) {
    turtleObject_ = found->second;
    return Get(found->second);
  }
  return nullptr;
}

double ObjectSystem::PixelsPerUnit(GuiObject& surface) {
  if (backend_ == nullptr) return 1.0;
  // A missing scale-mode attribute counts as mode 0.
  return media::PixelsPerUnit(backend_->GetAttribute(surface.handle, Attribute::kScaleMode).value_or(0));
}

void ObjectSystem::ShowDrawnWindow(GuiObject& surface) {
  GuiObject* window = WindowOf(surface);
  // Drawing makes only a hidden main window visible. Other windows keep their visibility.
  if (window != nullptr && window->isMain && !backend_->IsVisible(window->handle)) {
    backend_->SetVisible(window->handle, true);
  }
}

void ObjectSystem::ShowHeadingPicture(GuiObject* turtle) {
  if (turtle == nullptr) turtle = CurrentTurtle();
  if (turtle == nullptr || backend_ == nullptr) return;
  media::DrawingBackend* drawing = backend_->Drawing();
  if (drawing == nullptr) return;
  // The picture follows the shared turtle_ heading only when shapeFollowsHeading is set. Otherwise
  // bearing 0 is used.
  const int bearing = turtle_.shapeFollowsHeading ? media::PictureBearing(turtle_.heading) : 0;
  drawing->SetPicture(turtle->handle, media::HeadingPicture(bearing));
}

void ObjectSystem::RemoveMadeObjects() {
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return;
  std::vector<ObjectId> made;
  for (const auto& [id, object] : objects_) {
    // Objects numbered 0 in the window are kept.
    if (object->window == window->id && object->number != 0) made.push_back(id);
  }
  // Ids grow with each object made: the last made goes first.
  std::sort(made.rbegin(), made.rend());
  for (ObjectId id : made) {
    // Each id is looked up again, in case an earlier removal has already taken the object away.
    if (GuiObject* object = Get(id)) RemoveObject(*object);
  }
}

}  // namespace rvk::gui
