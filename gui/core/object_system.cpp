#include "gui/core/object_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "gui/core/control_kinds.h"
#include "gui/core/control_properties.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "media/pixels.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kWarningIcon;

namespace {

constexpr TextView kThis = u"この";
constexpr TextView kThat = u"その";

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

Text Number(double value) { return engine::NumberText(value); }
Text YesNo(bool value) { return value ? Text(u"1") : Text(u"0"); }

bool IsTextBox(ObjectKind kind) { return kind == ObjectKind::kText || kind == ObjectKind::kMultiLineText; }
bool IsListKind(ObjectKind kind) {
  return kind == ObjectKind::kList || kind == ObjectKind::kDropDownList || kind == ObjectKind::kComboBox;
}

// Property names that this build does not handle yet: they say so instead of 102.
constexpr TextView kNotBuiltProperties[] = {
    u"タブインデックス", u"タブ移動", u"文字セット", u"階層", u"ドラッグ＆ドロップ", u"ハンドル", u"ＤＣハンドル",
    u"コンテキストハンドル"};

bool NotBuilt(TextView property) {
  return std::find(std::begin(kNotBuiltProperties), std::end(kNotBuiltProperties), property) !=
         std::end(kNotBuiltProperties);
}

constexpr TextView kBuiltProperties[] = {
    u"位置", u"大きさ", u"位置と大きさ", u"縦", u"横", u"幅", u"高さ", u"名前", u"内容", u"表示", u"有効", u"色",
    u"背景", u"ヒント", u"情報", u"入力ロック", u"種類", u"オブジェクト名", u"オブジェクト番号", u"中の幅",
    u"中の高さ", u"中の大きさ", u"時間", u"間隔", u"表示場所", u"オブジェクト数", u"状態", u"アイコン", u"位置固定",
    u"透明度", u"最前面", u"初期状態", u"タスクバー表示", u"最小化ボタン", u"最大化ボタン", u"システムメニュー",
    u"絵", u"イメージ", u"透明色", u"変形", u"描画ロック"};

bool KnownProperty(TextView property) {
  return NotBuilt(property) || IsKindProperty(property) ||
         std::find(std::begin(kBuiltProperties), std::end(kBuiltProperties), property) != std::end(kBuiltProperties);
}

}  // namespace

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
  Text reason = source_ != nullptr ? source_->FailureReason() : Text(u"no display");
  engine_.ReportError(999, kInformationIcon, Text(need) + u"には画面が必要です（" + reason + u"）");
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

// --- Properties -------------------------------------------------------------------------------------------------

std::optional<std::pair<GuiObject*, Text>> ObjectSystem::ResolvePath(TextView path) {
  const Text text = Trim(path);
  // この内容 and その名前: the pronoun is the object part.
  // Only for property names this system knows, so that その他の値 stays a variable.
  for (TextView pronoun : {kThis, kThat}) {
    if (text.starts_with(pronoun) && text.size() > pronoun.size()) {
      const Text property = Trim(TextView(text).substr(pronoun.size()));
      GuiObject* object = KnownProperty(property) ? Lookup(Text(pronoun)) : nullptr;
      if (object != nullptr) {
        if (object->kind == ObjectKind::kWindow) currentWindow_ = object->id;
        writtenObject_ = Text(pronoun);
        return std::make_pair(object, property);
      }
    }
  }
  const std::optional<PropertyPath> split = SplitPropertyPath(text);
  if (!split) return std::nullopt;
  GuiObject* object = Lookup(split->object);
  if (object == nullptr) return std::nullopt;
  Text property = split->property;
  // ウィンドウ2のボタン1の内容: a control of that window, which becomes the current window as it is found.
  if (object->kind == ObjectKind::kWindow) {
    currentWindow_ = object->id;
    if (const std::optional<PropertyPath> inner = SplitPropertyPath(property)) {
      if (const auto found = object->names.find(NameKey(inner->object)); found != object->names.end()) {
        object = Get(found->second);
        property = inner->property;
      }
    }
  }
  if (object->kind == ObjectKind::kWindow) currentWindow_ = object->id;
  lastObject_ = object->id;
  writtenObject_ = split->object;
  return std::make_pair(object, property);
}

bool ObjectSystem::TrySetProperty(TextView path, TextView valuePhrase) {
  if (const std::optional<Text> property = DialogPropertyOf(path)) {
    SetDialogProperty(*property, valuePhrase);
    return true;
  }
  if (const std::optional<Text> property = TrayProperty(path)) {
    SetTrayProperty(*property, valuePhrase);
    return true;
  }
  if (const std::optional<Text> property = MenuPropertyOf(path)) {
    SetMenuProperty(*property, valuePhrase);
    return true;
  }
  if (ReservedObjectProperty(path, &valuePhrase, nullptr)) return true;
  if (!HasObjects() && !NamesReservedObject(path)) return false;
  const auto resolved = ResolvePath(path);
  if (!resolved) return false;
  SetProperty(*resolved->first, writtenObject_, resolved->second, valuePhrase);
  return true;
}

void ObjectSystem::ChangeProperty(TextView path, TextView valuePhrase) {
  if (const std::optional<Text> property = DialogPropertyOf(path)) {
    SetDialogProperty(*property, valuePhrase);
    return;
  }
  if (const std::optional<Text> property = TrayProperty(path)) {
    SetTrayProperty(*property, valuePhrase);
    return;
  }
  if (const std::optional<Text> property = MenuPropertyOf(path)) {
    SetMenuProperty(*property, valuePhrase);
    return;
  }
  if (ReservedObjectProperty(path, &valuePhrase, nullptr)) return;
  const auto resolved = HasObjects() || NamesReservedObject(path) ? ResolvePath(path) : std::nullopt;
  if (!resolved) {
    const std::optional<PropertyPath> split = SplitPropertyPath(Trim(path));
    engine_.ReportError(104, kWarningIcon, split ? split->object : Trim(path));
    return;
  }
  SetProperty(*resolved->first, writtenObject_, resolved->second, valuePhrase);
}

bool ObjectSystem::TryGetProperty(TextView path, TextView argument, Text& result) {
  if (!argument.empty()) return false;
  if (const std::optional<Text> property = TrayProperty(path)) {
    result.clear();
    GetTrayProperty(*property, result);
    return true;
  }
  if (const std::optional<Text> property = MenuPropertyOf(path)) {
    result = GetMenuProperty(*property);
    return true;
  }
  if (const std::optional<Text> property = DialogPropertyOf(path)) {
    result = GetDialogProperty(*property);
    return true;
  }
  if (ReservedObjectProperty(path, nullptr, &result)) return true;
  if (!HasObjects() && !NamesReservedObject(path)) return false;
  const auto resolved = ResolvePath(path);
  if (!resolved) return false;
  bool unknown = false;
  result.clear();
  if (!GetProperty(*resolved->first, resolved->second, result, unknown) && unknown) {
    // Reads report only while the current window is on the screen.
    GuiObject* window = Get(currentWindow_);
    if (window != nullptr && backend_->IsVisible(window->handle)) {
      engine_.ReportError(102, kWarningIcon, resolved->second);
    }
  }
  return true;
}

namespace {

using Values = PropertyValue;

Values ReadValue(engine::Engine& engine, TextView phrase) {
  Values values;
  if (engine::NextTopLevelComma(phrase, 0, true) != TextView::npos) {
    values.text = Text(phrase);
    values.writtenList = true;
    for (const Text& item : engine::SplitArguments(phrase)) values.items.push_back(engine.EvaluatePhrase(item));
  } else {
    values.text = engine.EvaluatePhrase(phrase);
    values.items = engine::SplitArguments(values.text);
    values.number = engine::ToNumber(values.text);
  }
  return values;
}

int Item(const Values& values, size_t i, int fallback) {
  if (i >= values.items.size() || !engine::IsNumericText(values.items[i])) return fallback;
  const double number = engine::ToNumber(values.items[i]);
  return std::isfinite(number) ? static_cast<int>(std::clamp(std::round(number), -1e9, 1e9)) : fallback;
}

Text Join(std::initializer_list<int> numbers) {
  Text text;
  for (int n : numbers) {
    if (!text.empty()) text += u',';
    text += engine::NumberText(n);
  }
  return text;
}

}  // namespace

bool ObjectSystem::SetProperty(GuiObject& object, const Text& writtenName, const Text& property,
                               TextView valuePhrase) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = object.handle;
  const Values value = ReadValue(engine_, valuePhrase);
  const bool yes = value.number != 0;
  const bool isWindow = object.kind == ObjectKind::kWindow;
  Geometry g = backend.GetGeometry(h);

  if (object.kind == ObjectKind::kTimer) {
    if (property == u"時間" || property == u"間隔") {
      const double interval = value.number;
      if (interval > 60000) engine_.ReportErrorText(u"タイマーの間隔は、１分以下です。", 0, kWarningIcon);
      if (interval < 0) engine_.ReportErrorText(u"間隔の値が正しくありません。", 0, kWarningIcon);
      object.timerInterval = interval > 0 ? static_cast<int>(std::min(interval, 2147483647.0)) : 0;
    } else if (property == u"有効") {
      object.timerEnabled = yes;
    } else if (property == u"情報") {
      object.info = value.text;
      return true;
    } else {
      engine_.ReportError(102, kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
      return false;
    }
    backend.SetTimer(h, object.timerInterval, object.timerEnabled);
    return true;
  }

  if (ViewFirst(object.kind, property)) {
    if (const std::optional<bool> done = SetViewProperty(object, writtenName, property, value)) return *done;
  }

  auto centreIn = [&](bool horizontal, bool vertical) {
    Geometry area;
    if (isWindow) {
      area = backend.ClientArea(0);  // the screen's work area
    } else if (GuiObject* window = Get(object.window)) {
      area = backend.ClientArea(window->handle);
      // A control in a frame or picture box is centred in that container.
      if (const ControlHandle container = backend.Container(h); container != 0 && container != window->handle) {
        const Geometry box = backend.GetGeometry(container);
        area = {0, 0, box.width, box.height};
      }
    }
    if (horizontal) g.x = area.x + (area.width - g.width) / 2;
    if (vertical) g.y = area.y + (area.height - g.height) / 2;
  };

  // A window or picture box keeps an image of its size: sizes beyond what can be drawn on are refused, not
  // allocated.
  auto tooLarge = [&](int width, int height) {
    if ((!isWindow && object.kind != ObjectKind::kPicture) || media::SizeAllowed(width, height)) return false;
    engine_.ReportError(8, kInformationIcon, value.text);
    return true;
  };

  if (property == u"位置") {
    if (value.text == u"中央") {
      centreIn(true, true);
    } else {
      g.x = Item(value, 0, g.x);
      g.y = Item(value, 1, g.y);
    }
    backend.SetGeometry(h, g);
  } else if (property == u"大きさ") {
    if (isWindow && (value.text == u"最大化" || value.text == u"最小化" || value.text == u"標準")) {
      return SetWindowProperty(object, u"状態", value);
    }
    g.width = std::max(0, Item(value, 0, g.width));
    g.height = std::max(0, Item(value, 1, g.height));
    if (tooLarge(g.width, g.height)) return false;
    backend.SetGeometry(h, g);
  } else if (property == u"位置と大きさ") {
    g = {Item(value, 0, g.x), Item(value, 1, g.y), std::max(0, Item(value, 2, g.width)),
         std::max(0, Item(value, 3, g.height))};
    if (tooLarge(g.width, g.height)) return false;
    backend.SetGeometry(h, g);
    // Windows take their state last, as a number.
    if (const int state = Item(value, 4, -1); isWindow && state >= 0 && state <= 2) backend.SetWindowState(h, state);
  } else if (property == u"横" || property == u"縦") {
    const bool across = property == u"横";
    if (value.text == u"中央") {
      centreIn(across, !across);
    } else if (engine::IsNumericText(value.text)) {
      (across ? g.x : g.y) = Item(value, 0, 0);
    }
    backend.SetGeometry(h, g);
  } else if (property == u"幅" || property == u"高さ") {
    if (engine::IsNumericText(value.text)) (property == u"幅" ? g.width : g.height) = std::max(0, Item(value, 0, 0));
    if (tooLarge(g.width, g.height)) return false;
    backend.SetGeometry(h, g);
  } else if (isWindow && (property == u"中の幅" || property == u"中の高さ" || property == u"中の大きさ")) {
    Geometry client = backend.ClientArea(h);
    if (property == u"中の幅") client.width = std::max(0, Item(value, 0, client.width));
    if (property == u"中の高さ") client.height = std::max(0, Item(value, 0, client.height));
    if (property == u"中の大きさ") {
      client.width = std::max(0, Item(value, 0, client.width));
      client.height = std::max(0, Item(value, 1, client.height));
    }
    if (tooLarge(client.width, client.height)) return false;
    backend.SetClientSize(h, client.width, client.height);
  } else if (object.kind == ObjectKind::kBrowser && property == u"内容") {
    // A browser's text is the page's; it is read only.
    engine_.ReportError(102, kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
    return false;
  } else if (property == u"名前" || property == u"内容") {
    backend.SetText(h, value.text);
  } else if (property == u"表示") {
    backend.SetVisible(h, yes);
    // A window hidden behind a tray icon that the user can click is still in reach.
    const bool trayInReach = tray_.Exists() && source_->Tray() != nullptr && source_->Tray()->HasNotificationArea();
    if (isWindow && !yes && !trayInReach) AfterWindowGone();
  } else if (property == u"有効") {
    backend.SetEnabled(h, yes);
  } else if (property == u"色") {
    backend.SetColour(h, ColourRole::kForeground, ReadColourText(value.text));
  } else if (property == u"背景") {
    backend.SetColour(h, ColourRole::kBackground, ReadColourText(value.text));
  } else if (property == u"ヒント" && !isWindow) {
    backend.SetToolTip(h, value.text);
  } else if (property == u"情報") {
    object.info = value.text;
  } else if (property == u"入力ロック" && IsTextBox(object.kind)) {
    backend.SetReadOnly(h, yes);
  } else if (property == u"折り返し" && IsTextBox(object.kind)) {
    SwitchTextBoxFamily(object, value.text == u"1");
  } else if (isWindow && IsWindowProperty(property)) {
    return SetWindowProperty(object, property, value);
  } else if (IsPictureProperty(property)) {
    return SetPictureProperty(object, writtenName, property, value);
  } else if (property == u"表示場所" && !isWindow) {
    GuiObject* container = FindObject(valuePhrase, false);
    if (container == nullptr) return false;
    PlaceIn(object, *container);
  } else if (property == u"オブジェクト名" || property == u"オブジェクト番号" || property == u"オブジェクト数" ||
             property == u"ハンドル" || property == u"ＤＣハンドル") {
    // Read-only, whether or not this build can read the value yet.
    engine_.ReportErrorText(u"%1は取得のみ可能な設定項目です。", 99, kInformationIcon, property);
    return false;
  } else if (const PropertyOutcome outcome = SetKindProperty(backend, object.kind, h, property, value);
             outcome != PropertyOutcome::kNotMine) {
    if (outcome == PropertyOutcome::kReadOnly) {
      engine_.ReportErrorText(u"%1は取得のみ可能な設定項目です。", 99, kInformationIcon, property);
    } else if (outcome == PropertyOutcome::kNoSuchProperty) {
      engine_.ReportError(102, kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
    } else if (outcome == PropertyOutcome::kTooLarge) {
      engine_.ReportError(11, engine::kStopIcon);
    }
    return outcome == PropertyOutcome::kDone;
  } else if (const std::optional<bool> done =
                 IsViewKind(object.kind) ? SetViewProperty(object, writtenName, property, value) : std::nullopt) {
    return *done;
  } else if (NotBuilt(property)) {
    engine_.ReportNotAvailable(property);
    return false;
  } else {
    engine_.ReportError(102, kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
    return false;
  }
  return true;
}

bool ObjectSystem::GetProperty(GuiObject& object, const Text& property, Text& result, bool& unknown) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = object.handle;
  const bool isWindow = object.kind == ObjectKind::kWindow;
  if (object.kind == ObjectKind::kTimer) {
    if (property == u"時間" || property == u"間隔") {
      result = Number(object.timerInterval);
    } else if (property == u"有効") {
      result = YesNo(object.timerEnabled);
    } else if (property == u"情報") {
      result = object.info;
    } else if (property == u"オブジェクト名") {
      result = ObjectName(object);
    } else {
      unknown = true;
      return false;
    }
    return true;
  }
  // A browser's own names come first when read (its 内容 is the page's text), last when written.
  if (ViewFirst(object.kind, property) || object.kind == ObjectKind::kBrowser) {
    if (const std::optional<bool> done = GetViewProperty(object, property, result, unknown)) return *done;
  }
  const Geometry g = backend.GetGeometry(h);
  if (property == u"位置") {
    result = Join({g.x, g.y});
  } else if (property == u"大きさ") {
    result = Join({g.width, g.height});
  } else if (property == u"位置と大きさ") {
    result = isWindow ? Join({g.x, g.y, g.width, g.height, backend.WindowState(h)})
                      : Join({g.x, g.y, g.width, g.height});
  } else if (property == u"横") {
    result = Number(g.x);
  } else if (property == u"縦") {
    result = Number(g.y);
  } else if (property == u"幅") {
    result = Number(g.width);
  } else if (property == u"高さ") {
    result = Number(g.height);
  } else if (isWindow && property == u"中の幅") {
    result = Number(backend.ClientArea(h).width);
  } else if (isWindow && property == u"中の高さ") {
    result = Number(backend.ClientArea(h).height);
  } else if (isWindow && property == u"中の大きさ") {
    const Geometry client = backend.ClientArea(h);
    result = Join({client.width, client.height});
  } else if (property == u"名前" || property == u"内容") {
    result = backend.GetText(h);
  } else if (property == u"表示") {
    result = YesNo(backend.IsVisible(h));
  } else if (property == u"有効") {
    result = YesNo(backend.IsEnabled(h));
  } else if (property == u"色") {
    result = ColourText(backend.GetColour(h, ColourRole::kForeground));
  } else if (property == u"背景") {
    result = ColourText(backend.GetColour(h, ColourRole::kBackground));
  } else if (property == u"ヒント" && !isWindow) {
    result = backend.GetToolTip(h);
  } else if (property == u"情報") {
    result = object.info;
  } else if (property == u"入力ロック" && IsTextBox(object.kind)) {
    result = YesNo(backend.IsReadOnly(h));
  } else if (isWindow && IsWindowProperty(property)) {
    result = GetWindowProperty(object, property);
  } else if (IsPictureProperty(property)) {
    result = GetPictureProperty(object, property);
  } else if (property == u"オブジェクト名") {
    result = ObjectName(object);
  } else if (property == u"オブジェクト番号" && !isWindow) {
    result = Number(object.number);
  } else if (property == u"表示場所" && !isWindow) {
    const auto container = byHandle_.find(backend.Container(h));
    GuiObject* owner = container != byHandle_.end() ? Get(container->second) : nullptr;
    result = owner != nullptr ? ObjectName(*owner) : Text();
  } else if (property == u"オブジェクト数" && !isWindow) {
    // The loaded elements of the family in the current window, element 0 left out.
    int count = 0;
    for (const auto& [id, other] : objects_) {
      if (other->kind == object.kind && other->window == currentWindow_ && other->number != 0) ++count;
    }
    result = Number(count);
  } else if (const PropertyOutcome outcome = GetKindProperty(backend, object.kind, h, property, result);
             outcome != PropertyOutcome::kNotMine) {
    if (outcome == PropertyOutcome::kNoSuchProperty) {
      result.clear();
      unknown = true;
    }
    return outcome == PropertyOutcome::kDone;
  } else if (const std::optional<bool> done =
                 IsViewKind(object.kind) ? GetViewProperty(object, property, result, unknown) : std::nullopt) {
    return *done;
  } else if (NotBuilt(property)) {
    engine_.ReportNotAvailable(property);
    return false;
  } else {
    unknown = true;
    return false;
  }
  return true;
}

// --- Events -----------------------------------------------------------------------------------------------------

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

namespace rvk::engine {

gui::ObjectSystem& Engine::Objects() {
  if (!objects_) objects_ = std::make_shared<gui::ObjectSystem>(*this, options_.gui);
  return *objects_;
}

}  // namespace rvk::engine
