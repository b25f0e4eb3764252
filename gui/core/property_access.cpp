// Property access: a path split into object and property, and the shared properties every object has; the
// kinds' own names go to control_properties.cpp, window_properties.cpp, picture_properties.cpp and the views.
#include <algorithm>
#include <cmath>

#include "gui/core/object_helpers.h"
#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "media/pixels.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kWarningIcon;
using namespace detail;

// Splits a property path into the object it names and the rest as the property; nullopt means the
// path names no object. Along the way a window found becomes the current window, the object
// becomes lastObject_ (except through a pronoun), and writtenObject_ keeps the object part as
// written for later messages. Lookup may also make a found turtle the current one.
std::optional<std::pair<GuiObject*, Text>> ObjectSystem::ResolvePath(TextView path) {
  const Text text = Trim(path);
  // この内容 and その名前: the pronoun is the object part.
  // Only for property names this system knows, so that その他の値 stays a variable.
  for (TextView pronoun : {kThis, kThat}) {
    // The bare pronoun alone is no path: something must follow it for there to be a property. For
    // example, この内容 gives the property 内容.
    if (text.starts_with(pronoun) && text.size() > pronoun.size()) {
      const Text property = Trim(TextView(text).substr(pronoun.size()));
      // The pronoun is looked up only when the rest is a property name this system knows. So
      // その他の値, whose rest 他の値 is unknown, falls through to the general split below and can still
      // be a variable.
      GuiObject* object = KnownProperty(property) ? Lookup(Text(pronoun)) : nullptr;
      if (object != nullptr) {
        if (object->kind == ObjectKind::kWindow) currentWindow_ = object->id;
        writtenObject_ = Text(pronoun);
        return std::make_pair(object, property);
      }
    }
  }
  // No split means the text is not of the object-property form, so callers treat it as a variable.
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
  // writtenObject_ is the outer object part: for the example above, ウィンドウ2, not ボタン1.
  lastObject_ = object->id;
  writtenObject_ = split->object;
  return std::make_pair(object, property);
}

// Pseudo-objects are tried first (dialog, tray, menu, then reserved objects), and each one
// consumes the path. True means the path was a property, even when setting it reported an error.
// False sends the caller to treat the path as a variable.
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
  // Passing the value phrase's address marks this call as a write.
  if (ReservedObjectProperty(path, &valuePhrase, nullptr)) return true;
  // While no object exists, only reserved names are resolved. An ordinary assignment then costs no
  // lookup and never makes a window.
  if (!HasObjects() && !NamesReservedObject(path)) return false;
  const auto resolved = ResolvePath(path);
  if (!resolved) return false;
  SetProperty(*resolved->first, writtenObject_, resolved->second, valuePhrase);
  return true;
}

// Takes the same route as TrySetProperty, but a path that resolves to nothing is an error here,
// not a variable.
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
    // The report names the object part of the path, or the whole trimmed path when it has no
    // object-property form.
    engine_.ReportError(104, kWarningIcon, split ? split->object : Trim(path));
    return;
  }
  SetProperty(*resolved->first, writtenObject_, resolved->second, valuePhrase);
}

// A property read takes no argument, so any argument means this is not a property. The
// pseudo-objects are tried in the order tray, menu, dialog.
bool ObjectSystem::TryGetProperty(TextView path, TextView argument, Text& result) {
  if (!argument.empty()) return false;
  if (const std::optional<Text> property = TrayProperty(path)) {
    // result is cleared first, so the tray getter's own success flag can be ignored.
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
  // An unknown property still returns true with an empty result. A false return with unknown unset
  // means the failure was already reported by the getter.
  if (!GetProperty(*resolved->first, resolved->second, result, unknown) && unknown) {
    // Reads report only while the current window is on the screen.
    GuiObject* window = Get(currentWindow_);
    // When there is no current window, nothing is reported.
    if (window != nullptr && backend_->IsVisible(window->handle)) {
      engine_.ReportError(102, kWarningIcon, resolved->second);
    }
  }
  return true;
}

namespace {

using Values = PropertyValue;

// A top-level comma makes the phrase a written list. Each item is evaluated on its own, text keeps
// the raw phrase, and number keeps its default. Otherwise the whole phrase is evaluated once, and
// the result is split into items and converted to a number. For example, a variable holding 10,20
// yields the items 10 and 20.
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

// Reads item i as an int. A missing, non-numeric or non-finite item gives `fallback`. The value is
// rounded and clamped to ±1e9 before the cast, so it cannot overflow int: 12.6 gives 13, and 1e12
// gives 1000000000.
int Item(const Values& values, size_t i, int fallback) {
  if (i >= values.items.size() || !engine::IsNumericText(values.items[i])) return fallback;
  const double number = engine::ToNumber(values.items[i]);
  return std::isfinite(number) ? static_cast<int>(std::clamp(std::round(number), -1e9, 1e9)) : fallback;
}

// Writes comma-separated numbers without spaces, for example {10, 20} gives 10,20. This is the
// form ReadValue splits again on a write.
Text Join(std::initializer_list<int> numbers) {
  Text text;
  for (int n : numbers) {
    if (!text.empty()) text += u',';
    text += engine::NumberText(n);
  }
  return text;
}

}  // namespace

// Needs backend_ to exist, since it is dereferenced at once. The value phrase is evaluated once,
// up front, and the current geometry is read before the dispatch. The order of tests is: timers,
// view-first names, the shared properties, window properties, picture properties, kind properties,
// other view properties, names not built yet, and finally report 102. Returns false whenever
// something was reported or refused.
bool ObjectSystem::SetProperty(GuiObject& object, const Text& writtenName, const Text& property,
                               TextView valuePhrase) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = object.handle;
  const Values value = ReadValue(engine_, valuePhrase);
  const bool yes = value.number != 0;
  const bool isWindow = object.kind == ObjectKind::kWindow;
  Geometry g = backend.GetGeometry(h);

  // Timers have no geometry or text. Their interval and enabled flag are kept in the object and
  // handed to the backend together.
  if (object.kind == ObjectKind::kTimer) {
    if (property == u"時間" || property == u"間隔") {
      const double interval = value.number;
      if (interval > 60000) engine_.ReportErrorText(u"タイマーの間隔は、１分以下です。", 0, kWarningIcon);
      if (interval < 0) engine_.ReportErrorText(u"間隔の値が正しくありません。", 0, kWarningIcon);
      // Out-of-range values warn, but an interval over one minute is still kept, capped at
      // INT_MAX. A negative one becomes 0, for example -5 gives 0.
      object.timerInterval = interval > 0 ? static_cast<int>(std::min(interval, 2147483647.0)) : 0;
    } else if (property == u"有効") {
      object.timerEnabled = yes;
    } else if (property == u"情報") {
      object.info = value.text;
      // 情報 returns early, so the backend timer is left as it was.
      return true;
    } else {
      engine_.ReportError(102, kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
      return false;
    }
    backend.SetTimer(h, object.timerInterval, object.timerEnabled);
    return true;
  }

  // Some view controls take a shared name as their own. nullopt means the view has no such
  // property, and the shared handling below applies.
  if (ViewFirst(object.kind, property)) {
    if (const std::optional<bool> done = SetViewProperty(object, writtenName, property, value)) return *done;
  }

  // Windows are centred in the screen's work area. A control is centred in its window's client
  // area, or at origin 0,0 within the frame or picture box that holds it. For example, an area 400
  // wide and a control 100 wide give x = 150.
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
    // Only windows and picture boxes are checked. Other kinds are never refused for their size
    // here.
    if ((!isWindow && object.kind != ObjectKind::kPicture) || media::SizeAllowed(width, height)) return false;
    engine_.ReportError(8, kInformationIcon, value.text);
    return true;
  };

  if (property == u"位置") {
    if (value.text == u"中央") {
      centreIn(true, true);
    } else {
      // A missing second item keeps the current y, so the value 100 moves the object across only.
      g.x = Item(value, 0, g.x);
      g.y = Item(value, 1, g.y);
    }
    backend.SetGeometry(h, g);
  } else if (property == u"大きさ") {
    // These state words on a window set its 状態 instead of a size.
    if (isWindow && (value.text == u"最大化" || value.text == u"最小化" || value.text == u"標準")) {
      return SetWindowProperty(object, u"状態", value);
    }
    g.width = std::max(0, Item(value, 0, g.width));
    g.height = std::max(0, Item(value, 1, g.height));
    if (tooLarge(g.width, g.height)) return false;
    backend.SetGeometry(h, g);
  } else if (property == u"位置と大きさ") {
    // The fifth item, a window state from 0 to 2, matches the five values a window's 位置と大きさ reads
    // back.
    g = {Item(value, 0, g.x), Item(value, 1, g.y), std::max(0, Item(value, 2, g.width)),
         std::max(0, Item(value, 3, g.height))};
    if (tooLarge(g.width, g.height)) return false;
    backend.SetGeometry(h, g);
    // Windows take their state last, as a number.
    if (const int state = Item(value, 4, -1); isWindow && state >= 0 && state <= 2) backend.SetWindowState(h, state);
  } else if (property == u"横" || property == u"縦") {
    const bool across = property == u"横";
    // 中央 centres on this property's axis only. A value that is neither 中央 nor numeric leaves the
    // geometry unchanged, though it is still written back.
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
    // Starts from the current client size, so a dimension not given stays as it is.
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
    // Hiding a window with no reachable tray icon is treated as the window going away.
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
    // Only the exact value 1 turns wrapping on. Any other value turns it off.
    SwitchTextBoxFamily(object, value.text == u"1");
  } else if (isWindow && IsWindowProperty(property)) {
    return SetWindowProperty(object, property, value);
  } else if (IsPictureProperty(property)) {
    return SetPictureProperty(object, writtenName, property, value);
  } else if (property == u"表示場所" && !isWindow) {
    // The raw phrase, not its evaluated text, is resolved as an object name. When it names
    // nothing, 104 is reported.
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

// unknown is set when the object has no property of this name, which lets the caller decide
// whether to report it. Names not built yet are reported here instead, with unknown left unset.
bool ObjectSystem::GetProperty(GuiObject& object, const Text& property, Text& result, bool& unknown) {
  ControlBackend& backend = *backend_;
  const ControlHandle h = object.handle;
  const bool isWindow = object.kind == ObjectKind::kWindow;
  // Timers are answered from stored fields, without asking the backend for geometry.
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
    // A window adds its state as a fifth value, so that setting what was read restores it.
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
    // The container handle is mapped back to an object. A container that is no known object reads
    // as empty.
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
    // A kind that has no such property leaves an empty result and marks it unknown.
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

}  // namespace rvk::gui
