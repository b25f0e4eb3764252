// The object system's registry: names and their lookup, making and removing objects, and windows shown and closed.
#include "gui/core/object_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "gui/core/control_kinds.h"
#include "gui/core/object_helpers.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "media/pixels.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kWarningIcon;

using namespace detail;

ObjectSystem::ObjectSystem(engine::Engine& engine, BackendSource* source)
    : engine_(engine), source_(source), tray_(std::cerr) {}

ObjectSystem::~ObjectSystem() {
  if (backend_ != nullptr) backend_->SetEvents(nullptr);
  if (TrayBackend* tray = source_ != nullptr && backend_ != nullptr ? source_->Tray() : nullptr) {
    tray->SetEvents(nullptr);
  }
}

GuiObject* ObjectSystem::Get(ObjectId id) {
  if (id == 0) return nullptr;
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second.get();
}

void ObjectSystem::ReportNoDisplay(TextView need) {
  // Said once, on one line: every later window of the run fails for the same reason.
  if (noDisplayReported_) return;
  noDisplayReported_ = true;
  const Text reason = source_ != nullptr ? source_->FailureReason() : Text(u"no display");
  Text program = engine_.ProgramFile.substr(engine_.ProgramFile.find_last_of(u"/\\") + 1);
  if (program.empty()) program = u"PROGRAM.rvk";
  if (program.find(u' ') != Text::npos) program = u"'" + program + u"'";
  engine_.ReportErrorText(Text(need) + u"には画面が必要です（" + reason + u"）。画面なしで動かすには: xvfb-run rvkrun " +
                              program + u"、または QT_QPA_PLATFORM=offscreen rvkrun --gui " + program,
                          0, kInformationIcon);
}

ControlBackend* ObjectSystem::EnsureBackend(TextView need) {
  if (QuietBackend() == nullptr) ReportNoDisplay(need);
  return backend_;
}

ControlBackend* ObjectSystem::QuietBackend() {
  if (!backendTried_) {
    backendTried_ = true;
    backend_ = source_ != nullptr ? source_->Backend() : nullptr;
    if (backend_ != nullptr) {
      backend_->SetEvents(this);
      std::vector<TestEvent> events = source_->TakeTestEvents();
      // Lines aimed at the tray icon go to the tray; the widgets get the rest.
      const auto trayEvents = std::stable_partition(events.begin(), events.end(),
                                                    [](const TestEvent& e) { return e.target != kTrayWord; });
      std::vector<TestEvent> forTray(std::make_move_iterator(trayEvents), std::make_move_iterator(events.end()));
      events.erase(trayEvents, events.end());
      backend_->ScheduleTestEvents(std::move(events));
      if (TrayBackend* tray = source_->Tray()) {
        tray->SetEvents(this);
        tray->ScheduleTestEvents(std::move(forTray));
        tray_.SetBackend(tray);
      } else if (!forTray.empty()) {
        std::cerr << "rvkrun: test events for the tray icon, but this display has no tray support\n";
      }
    }
  }
  return backend_;
}

GuiObject* ObjectSystem::ByHandle(ControlHandle handle) {
  const auto found = byHandle_.find(handle);
  return found != byHandle_.end() ? Get(found->second) : nullptr;
}

GuiObject* ObjectSystem::MainWindow(bool create) {
  if (GuiObject* main = Get(mainWindow_)) return main;
  if (!create) return nullptr;
  ControlBackend* backend = EnsureBackend();
  if (backend == nullptr) return nullptr;
  auto object = std::make_unique<GuiObject>();
  object->id = nextId_++;
  object->kind = ObjectKind::kWindow;
  object->isMain = true;
  object->handle = backend->CreateWindow();
  backend->SetText(object->handle, engine_.Title);
  byHandle_[object->handle] = object->id;
  mainWindow_ = object->id;
  GuiObject* main = object.get();
  objects_[object->id] = std::move(object);
  PrepareDrawing(*main);
  return main;
}

GuiObject* ObjectSystem::CurrentWindow() {
  if (GuiObject* window = Get(currentWindow_)) return window;
  GuiObject* main = MainWindow(true);
  currentWindow_ = main != nullptr ? main->id : 0;
  return main;
}

GuiObject* ObjectSystem::Lookup(TextView written, ObjectId* owner) {
  GuiObject* object = LookupName(written, owner);
  // Naming a turtle anywhere makes it the one the turtle commands move.
  if (object != nullptr && object->kind == ObjectKind::kTurtle) turtleObject_ = object->id;
  return object;
}

GuiObject* ObjectSystem::LookupName(TextView written, ObjectId* owner) {
  const Text name = Trim(written);
  if (name.empty()) return nullptr;
  const Text key = NameKey(name);
  if (const auto found = windows_.find(key); found != windows_.end()) return Get(found->second);
  if (GuiObject* window = Get(currentWindow_)) {
    if (const auto found = window->names.find(key); found != window->names.end()) return Get(found->second);
  } else if (GuiObject* main = Get(mainWindow_)) {
    if (const auto found = main->names.find(key); found != main->names.end()) return Get(found->second);
  }
  // Registered names come before the pronouns, so an alias that happens to be この still finds its object.
  if (name == kThis && Get(subject_) != nullptr) return Get(subject_);
  if (name == kThat && Get(lastObject_) != nullptr) return Get(lastObject_);
  const size_t of = reader::FindFirstOutside(name, u"の", reader::kCommentPairs);
  if (of != Text::npos) {
    const auto window = windows_.find(NameKey(Trim(TextView(name).substr(0, of))));
    if (window != windows_.end()) {
      GuiObject* ownerWindow = Get(window->second);
      const Text inner = NameKey(Trim(TextView(name).substr(of + 1)));
      if (ownerWindow != nullptr) {
        if (const auto found = ownerWindow->names.find(inner); found != ownerWindow->names.end()) {
          if (owner != nullptr) *owner = ownerWindow->id;
          return Get(found->second);
        }
      }
    }
    // A phrase with の names no canonical object: ウィンドウ2のボタン9 is not a window numbered 2のボタン9.
    return nullptr;
  }
  // The main window is there from the start of a run; it is made on the first need.
  if (IsMainWindowName(name)) return MainWindow(true);
  // The control with the focus and the active window of this program.
  if (name == u"アクティブ" && backend_ != nullptr) return ByHandle(backend_->FocusedControl());
  if (name == u"アクティブウィンドウ" && backend_ != nullptr) {
    GuiObject* active = ByHandle(backend_->ActiveWindow());
    return active != nullptr ? active : Get(currentWindow_);
  }
  // Canonical names: ボタン01 is ボタン1, ウィンドウ１ is ウィンドウ1.
  const ParsedName parsed = ParseName(name, [this](TextView part) { return QuietNumberPart(part); });
  if (parsed.kind != nullptr && parsed.canonical != name) {
    const Text canonical = NameKey(parsed.canonical);
    if (parsed.kind->kind == ObjectKind::kWindow) {
      if (const auto found = windows_.find(canonical); found != windows_.end()) return Get(found->second);
    } else if (GuiObject* window = Get(currentWindow_) ? Get(currentWindow_) : Get(mainWindow_)) {
      if (const auto found = window->names.find(canonical); found != window->names.end()) return Get(found->second);
    }
  }
  return nullptr;
}

Text ObjectSystem::QuietNumberPart(TextView part) {
  // A look-up must not run procedures or report errors for text that only looks like a name (テキストファイル):
  // numbers, bracketed expressions and variables are read, anything else names nothing.
  const Text half = HalfWidthAscii(part);
  if (engine::IsNumericText(half)) return half;
  if (part.starts_with(u"（") || part.starts_with(u"(")) return engine_.EvaluatePhrase(part);
  if (const Text* value = engine_.FindVariable(part)) return *value;
  return {};
}

const GuiObject* ObjectSystem::Peek(TextView name) { return LookupName(name, nullptr); }

GuiObject* ObjectSystem::FindObject(TextView name, bool quiet) {
  if (Trim(name).empty()) {
    if (!quiet) engine_.ReportError(105, kInformationIcon);
    return nullptr;
  }
  ObjectId owner = 0;
  GuiObject* object = Lookup(name, &owner);
  if (object == nullptr) {
    if (!quiet && !ReportReservedObject(name)) engine_.ReportError(104, kWarningIcon, Text(name));
    return nullptr;
  }
  // A window found by name becomes the current one, also as the first step of window の object.
  if (object->kind == ObjectKind::kWindow) currentWindow_ = object->id;
  if (owner != 0) currentWindow_ = owner;
  lastObject_ = object->id;
  return object;
}

void ObjectSystem::RegisterName(GuiObject& window, ObjectId object, TextView name) {
  const Text key = NameKey(name);
  window.names.erase(key);
  if (object == 0) return;
  window.names[key] = object;
  window.reverse.emplace(object, FullWidthName(name));  // the first name stays the reverse name
}

Text ObjectSystem::NameOfHandle(ControlHandle handle) {
  const GuiObject* object = ByHandle(handle);
  return object != nullptr ? ObjectName(*object) : Text();
}

void ObjectSystem::MakeCurrentWindow(ControlHandle window) {
  if (const GuiObject* object = ByHandle(window); object != nullptr && object->kind == ObjectKind::kWindow) {
    currentWindow_ = object->id;
  }
}

Text ObjectSystem::ObjectName(const GuiObject& object) {
  if (object.kind == ObjectKind::kWindow) return object.tag.empty() ? object.windowType : object.tag;
  if (GuiObject* window = Get(object.window)) {
    if (const auto found = window->reverse.find(object.id); found != window->reverse.end()) return found->second;
  }
  return FullWidthName(object.kindWord + Number(object.number));
}

GuiObject* ObjectSystem::MakeWindow(const ParsedName& parsed, TextView alias, bool show) {
  if (const auto found = windows_.find(NameKey(parsed.canonical)); found != windows_.end()) {
    currentWindow_ = lastObject_ = found->second;
    return Get(found->second);
  }
  ControlBackend* backend = EnsureBackend();
  if (backend == nullptr) return nullptr;
  auto object = std::make_unique<GuiObject>();
  object->id = nextId_++;
  object->kind = ObjectKind::kWindow;
  object->kindWord = Text(parsed.kind->word);
  object->number = parsed.number;
  object->windowType = Text(parsed.kind->word);
  object->tag = FullWidthName(alias.empty() ? TextView(parsed.canonical) : alias);
  object->prop[u"種類"] = Number(parsed.kind->windowStyle);
  object->handle = backend->CreateWindow();
  backend->SetText(object->handle, engine_.Title);
  if (parsed.kind->windowStyle > 0) ApplyWindowKind(*object, parsed.kind->windowStyle);
  ++windowCount_;
  byHandle_[object->handle] = object->id;
  windows_[NameKey(object->tag)] = object->id;
  GuiObject* window = object.get();
  objects_[object->id] = std::move(object);
  PrepareDrawing(*window);
  if (show) backend->SetVisible(window->handle, true);
  currentWindow_ = lastObject_ = container_ = window->id;
  return window;
}

GuiObject* ObjectSystem::AddControl(const ParsedName& parsed, TextView alias, bool visible) {
  const std::optional<ControlTemplate> design = TemplateOf(parsed.kind->kind);
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return nullptr;
  // A number already loaded in this window gives the existing control.
  for (const auto& [id, object] : objects_) {
    // By kind word: a text box switched to the multi-line family is still テキストn.
    if (object->window == window->id && object->kindWord == parsed.kind->word && object->number == parsed.number) {
      if (!alias.empty()) RegisterName(*window, id, alias);
      lastObject_ = id;
      return object.get();
    }
  }
  auto object = std::make_unique<GuiObject>();
  object->id = nextId_++;
  object->kind = parsed.kind->kind;
  object->kindWord = Text(parsed.kind->word);
  object->number = parsed.number;
  object->window = window->id;
  object->handle = backend_->CreateControl(window->handle, design->type);
  if (object->handle == 0) {
    // A kind whose module cannot be opened here (the web browser without its engine).
    engine_.ReportNotAvailable(Text(parsed.kind->word));
    return nullptr;
  }
  byHandle_[object->handle] = object->id;
  GuiObject* control = object.get();
  objects_[object->id] = std::move(object);
  if (design->type != ControlType::kTimer) {
    Geometry place = design->design;
    GuiObject* container = Get(container_);
    const bool intoContainer = container != nullptr && container->kind != ObjectKind::kWindow &&
                               container->window == window->id && parsed.number != 0;
    if (parsed.number != 0) {
      // A clone goes to the drawing position of its container: the current point of the window or of the picture
      // box that 場所 named (which starts at its centre), the centre of a frame.
      GuiObject& holder = intoContainer ? *container : *window;
      if (holder.kind == ObjectKind::kFrame) {
        const Geometry area = backend_->GetGeometry(holder.handle);
        place.x = area.width / 2;
        place.y = area.height / 2;
      } else {
        const double scale = PixelsPerUnit(holder);
        place.x = static_cast<int>(std::clamp(std::nearbyint(holder.currentX * scale), -1e9, 1e9));
        place.y = static_cast<int>(std::clamp(std::nearbyint(holder.currentY * scale), -1e9, 1e9));
      }
    }
    if (intoContainer) backend_->SetContainer(control->handle, container->handle, place.x, place.y);
    backend_->SetGeometry(control->handle, place);
    if (!design->caption.empty()) backend_->SetText(control->handle, Text(design->caption));
    // Text boxes, lists, pictures and images accept dropped files by design; the others refuse them.
    backend_->SetAttribute(control->handle, Attribute::kDropMode, (design->events & kDropEvent) != 0 ? 1 : 0);
    if (design->windowBackground) {
      backend_->SetColour(control->handle, ColourRole::kBackground,
                          backend_->GetColour(window->handle, ColourRole::kBackground));
    }
  } else {
    backend_->SetTimer(control->handle, 0, true);
  }
  RegisterName(*window, control->id, alias.empty() ? TextView(parsed.canonical) : alias);
  if (control->kind == ObjectKind::kPicture) {
    // A picture box's drawing point starts at its centre, as a window's does.
    control->currentX = static_cast<float>(design->design.width / 2.0);
    control->currentY = static_cast<float>(design->design.height / 2.0);
  }
  if (control->kind == ObjectKind::kTurtle) {
    turtleObject_ = control->id;
    ShowHeadingPicture(control);
  }
  if (visible && design->type != ControlType::kTimer) {
    backend_->SetVisible(control->handle, true);
    // The host window appears once the program puts something into it.
    if (window->isMain) backend_->SetVisible(window->handle, true);
  }
  lastObject_ = control->id;
  return control;
}

void ObjectSystem::Make(TextView writtenName, TextView writtenAlias, bool visible) {
  Text name = Trim(writtenName);
  const Text alias = Trim(writtenAlias);
  // An owner の before the name is accepted and ignored: new controls go into the current window. The name is
  // what follows the last の, so no part of the owner is ever read as a number (ウィンドウ2のボタン7 is ボタン7).
  const bool menu = name.starts_with(u"メニュー") || name.starts_with(u"サブメニュー");  // captions may hold の
  if (const size_t of = menu ? Text::npos : reader::FindLastOutside(name, u"の", reader::kParticlePairs);
      of != Text::npos) {
    const Text owned = Trim(TextView(name).substr(of + 1));
    if (!MatchKind(owned)) {
      engine_.ReportError(103, kWarningIcon, name);
      return;
    }
    name = owned;
  }
  if (menu) {
    if (name.starts_with(u"メニュー")) {
      StartMenu(TextView(name).substr(4));
    } else {
      AddMenuLine(TextView(name).substr(6));
    }
    return;
  }
  const ParsedName parsed = ParseName(name, [this](TextView part) { return engine_.EvaluatePhrase(part); });
  if (parsed.kind == nullptr) {
    if (MakePluginControl(name, alias, visible)) return;
    engine_.ReportError(103, kWarningIcon, name);
    return;
  }
  if (parsed.kind->kind == ObjectKind::kWindow) {
    MakeWindow(parsed, alias, visible);
    return;
  }
  if (!TemplateOf(parsed.kind->kind)) {
    engine_.ReportNotAvailable(u"作れ（" + name + u"）");
    return;
  }
  if (EnsureBackend() == nullptr) return;
  AddControl(parsed, alias, visible);
}

bool ObjectSystem::MakePluginControl(const Text& name, TextView alias, bool visible) {
  if (!engine_.Plugins) return false;
  size_t digits = name.size();
  while (digits > 0 && ((name[digits - 1] >= u'0' && name[digits - 1] <= u'9') ||
                        (name[digits - 1] >= u'０' && name[digits - 1] <= u'９'))) {
    --digits;
  }
  if (digits == 0 || digits == name.size() || !engine_.Plugins->IsRegistered(TextView(name).substr(0, digits))) {
    return false;
  }
  if (EnsureBackend() == nullptr) return true;
  // The plug-in lives in a picture box of its own, known by the plug-in's name.
  ParsedName box = ParseName(u"ピクチャー0", [](TextView part) { return Text(part); });
  static int nextBox = 30000;  // clear of the numbers programs give picture boxes
  box.number = nextBox < 32767 ? nextBox++ : nextBox;
  box.canonical = name;
  GuiObject* control = AddControl(box, alias, visible);
  GuiObject* window = control != nullptr ? Get(control->window) : nullptr;
  if (window == nullptr) return true;
  engine::OutsideObjects::Box made;
  made.name = alias.empty() ? name : Text(alias);
  made.fullName = ObjectName(*window) + u"の" + made.name;
  made.nativeWindow = backend_->NativeWindow(control->handle);
  const Geometry place = backend_->GetGeometry(control->handle);
  made.x = place.x, made.y = place.y, made.width = place.width, made.height = place.height;
  if (!engine_.Plugins->MakeControl(TextView(name).substr(0, digits), made)) RemoveObject(*control);
  return true;
}

void ObjectSystem::Use(TextView name, TextView alias) {
  if (FindObject(name, true) != nullptr) return;
  Make(name, alias, false);
}

void ObjectSystem::DropObject(ObjectId id) {
  GuiObject* object = Get(id);
  if (object == nullptr) return;
  byHandle_.erase(object->handle);
  if (lastObject_ == id) lastObject_ = 0;
  if (subject_ == id) subject_ = 0;
  if (savedSubject_ == id) savedSubject_ = 0;
  if (currentWindow_ == id) currentWindow_ = 0;
  if (container_ == id) container_ = 0;
  if (mainWindow_ == id) mainWindow_ = 0;
  if (turtleObject_ == id) turtleObject_ = 0;
  objects_.erase(id);
}

void ObjectSystem::ResetObjects() {
  tray_.Reset();
  if (backend_ != nullptr) {
    // A window takes its controls with it.
    for (const auto& [id, object] : objects_) {
      if (object->kind == ObjectKind::kWindow) backend_->Destroy(object->handle);
    }
  }
  objects_.clear();
  byHandle_.clear();
  windows_.clear();
  mainWindow_ = currentWindow_ = lastObject_ = subject_ = savedSubject_ = turtleObject_ = 0;
  container_ = 0;
  turtle_ = media::TurtleState{};
  pictures_ = media::PictureSettings{};
  ResetDrawing();
  keepOpen_ = false;
  windowCount_ = 1;
  menuBuilder_ = {};
  windowsWithMenuBar_ = 0;
  droppedFiles_.clear();
  pressedKey_.clear();
  writtenObject_.clear();
}

void ObjectSystem::RemoveObject(GuiObject& object) {
  if (object.kind == ObjectKind::kWindow) {
    CloseWindow(object, true);
    return;
  }
  // What a frame or picture box holds goes with it.
  std::vector<ObjectId> held;
  for (const auto& [id, other] : objects_) {
    if (other->window == object.window && id != object.id && other->kind != ObjectKind::kTimer &&
        backend_->Container(other->handle) == object.handle) {
      held.push_back(id);
    }
  }
  for (ObjectId id : held) {
    if (GuiObject* other = Get(id)) RemoveObject(*other);
  }
  if (GuiObject* window = Get(object.window)) {
    for (auto it = window->names.begin(); it != window->names.end();) {
      it = it->second == object.id ? window->names.erase(it) : std::next(it);
    }
    window->reverse.erase(object.id);
  }
  backend_->Destroy(object.handle);
  DropObject(object.id);
}

void ObjectSystem::Remove(TextView phrase) {
  const Text text = Trim(phrase);
  if (text == kTrayWord) {
    tray_.Remove();
    return;
  }
  // The whole phrase first: ウィンドウ2のボタン1 is a control, not item ボタン1 of ウィンドウ2.
  if (GuiObject* object = FindObject(text, true)) {
    RemoveObject(*object);
    return;
  }
  const size_t of = reader::FindFirstOutside(text, u"の", reader::kCommentPairs);
  if (of != Text::npos) {
    GuiObject* object = FindObject(TextView(text).substr(0, of), false);
    if (object == nullptr) return;
    // List and combo boxes count their items from 0; views, tabs and panels from 1; other objects ignore the item
    // part.
    if (IsListKind(object->kind) || IsViewKind(object->kind)) {
      const Text item = engine_.EvaluatePhrase(TextView(text).substr(of + 1));
      const double n = engine::ToNumber(item);
      if (engine::IsNumericText(item) && n >= -32768 && n <= 32767) {
        if (IsListKind(object->kind)) {
          backend_->RemoveItem(object->handle, static_cast<int>(std::nearbyint(n)));
        } else {
          backend_->RemoveViewItem(object->handle, static_cast<int>(std::nearbyint(n)));
        }
      }
    }
    return;
  }
  if (GuiObject* object = FindObject(text, false)) RemoveObject(*object);
}

void ObjectSystem::PlaceIn(GuiObject& control, GuiObject& container) {
  if (control.kind == ObjectKind::kWindow || control.kind == ObjectKind::kTimer) return;
  // Frames and picture boxes hold controls; a window takes back only its own.
  const bool holds = container.kind == ObjectKind::kWindow
                         ? container.id == control.window
                         : (container.kind == ObjectKind::kFrame || container.kind == ObjectKind::kPicture) &&
                               container.window == control.window && container.id != control.id;
  if (!holds) return;
  const Geometry g = backend_->GetGeometry(control.handle);
  backend_->SetContainer(control.handle, container.handle, g.x, g.y);
}

void ObjectSystem::AfterWindowGone() {
  // Deliberate: the run ends when no window is left on the screen, even if hidden ones remain loaded.
  bool anyVisible = false;
  for (const auto& [id, object] : objects_) {
    if (object->kind == ObjectKind::kWindow && backend_->IsVisible(object->handle)) anyVisible = true;
  }
  if (!anyVisible) engine_.RequestStop();
}

bool ObjectSystem::CloseWindow(GuiObject& window, bool byProgram) {
  const ObjectId id = window.id;
  if (!engine_.StopPending()) RunEvent(window, EventNames(window, u"を閉じる"));
  GuiObject* still = Get(id);
  if (still == nullptr) return true;  // the procedure closed it itself
  if (!byProgram && keepOpen_) {
    keepOpen_ = false;
    return false;
  }
  keepOpen_ = false;
  std::vector<ObjectId> controls;
  for (const auto& [controlId, object] : objects_) {
    if (object->window == id) controls.push_back(controlId);
  }
  for (ObjectId control : controls) DropObject(control);
  for (auto it = windows_.begin(); it != windows_.end();) {
    it = it->second == id ? windows_.erase(it) : std::next(it);
  }
  const ControlHandle handle = still->handle;
  // The icon belongs to its window: it does not outlive it as an icon that nothing answers.
  if (tray_.Window() == handle) tray_.Remove();
  DropObject(id);
  backend_->Destroy(handle);
  AfterWindowGone();
  return true;
}

void ObjectSystem::Close(TextView name) {
  GuiObject* object = Trim(name).empty() ? Get(currentWindow_) : FindObject(name, false);
  if (object == nullptr) return;
  RemoveObject(*object);
}

void ObjectSystem::About(TextView name) {
  GuiObject* object = FindObject(name, false);
  if (object == nullptr) return;
  savedSubject_ = subject_;
  subject_ = object->id;
}

void ObjectSystem::EndAbout() {
  if (Get(subject_) == nullptr) {
    engine_.ReportError(91, kInformationIcon);
    return;
  }
  subject_ = savedSubject_;
}

bool ObjectSystem::NamesWindow(TextView text) {
  if (windows_.empty()) return false;
  GuiObject* object = Lookup(text);
  return object != nullptr && object->kind == ObjectKind::kWindow;
}

bool ObjectSystem::ShowWindow(TextView written, TextView how, TextView where) {
  const Text text = Trim(written);
  GuiObject* window = Lookup(text);
  if (window == nullptr || window->kind != ObjectKind::kWindow) {
    const KindWord* kind = MatchKind(text);
    if (kind == nullptr || kind->kind != ObjectKind::kWindow ||
        reader::FindFirstOutside(text, u"の", reader::kCommentPairs) != Text::npos) {
      return false;
    }
    const ParsedName parsed = ParseName(text, [this](TextView part) { return engine_.EvaluatePhrase(part); });
    window = MakeWindow(parsed, {}, false);
    if (window == nullptr) return true;
  }
  currentWindow_ = lastObject_ = window->id;
  if (Trim(where) == u"常に手前") {
    backend_->SetStaysOnTop(window->handle, true);
    window->prop[u"最前面"] = u"1";
  }
  const Text mode = Trim(how);
  const bool modal = mode == u"モーダル" || mode == u"ダイアログ";
  if (modal) backend_->SetModal(window->handle, true);
  ApplyInitialState(*window);
  backend_->SetVisible(window->handle, true);
  backend_->RaiseWindow(window->handle);
  if (modal) {
    // The statement returns once the window has gone.
    const ObjectId id = window->id;
    while (Get(id) != nullptr && !engine_.StopPending()) {
      engine_.eventPump().ProcessPendingEvents();
      if (Get(id) != nullptr && !backend_->IsVisible(Get(id)->handle)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Hidden but still loaded, it may be shown again without blocking the others.
    if (GuiObject* still = Get(id)) backend_->SetModal(still->handle, false);
  }
  return true;
}

}  // namespace rvk::gui

namespace rvk::engine {

gui::ObjectSystem& Engine::Objects() {
  if (!objects_) objects_ = std::make_shared<gui::ObjectSystem>(*this, options_.gui);
  return *objects_;
}

}  // namespace rvk::engine
