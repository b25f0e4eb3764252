// The notification-area icon in the object system: adding it, its balloons, its two properties and its clicks.
#include "gui/core/tray_commands.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"
#include "lang/reader/brackets.h"
#include "platform/path_mapping.h"

namespace rvk::gui {

using engine::kWarningIcon;

void AddCommand(engine::Statement& statement, engine::ProgramContext& context) {
  context.Engine->Objects().AddCommand(statement);
}

void ObjectSystem::AddToTray() {
  // The current window, loaded when it is not; in a terminal this reports why no window can be had.
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return;
  tray_.Add(window->handle, backend_->GetText(window->handle));
}

void ObjectSystem::ShowBalloon(TextView subject, TextView stylePhrase) {
  const Text style =
      engine_.EvaluateWithVocabulary(engine::VocabularyPairs(engine::kMessageBoxStyles), stylePhrase);
  const BalloonIcon icon = BalloonIconOf(stylePhrase, style);
  tray_.ShowBalloon(engine_.dialogs(), engine_.EvaluatePhrase(subject), icon);
}

std::optional<Text> ObjectSystem::TrayProperty(TextView path) {
  const std::optional<PropertyPath> split = SplitPropertyPath(reader::TrimSpaces(path));
  if (!split || NameKey(split->object) != NameKey(kTrayWord)) return std::nullopt;
  // A program's own object of that name comes first.
  if (Lookup(split->object) != nullptr) return std::nullopt;
  return split->property;
}

void ObjectSystem::SetTrayProperty(const Text& property, TextView valuePhrase) {
  if (property == u"説明") {
    tray_.SetTip(engine_.EvaluatePhrase(valuePhrase));
  } else if (property == u"アイコン") {
    // file,index: written as two phrases, or one value holding both.
    std::vector<Text> items;
    Text value;
    if (engine::NextTopLevelComma(valuePhrase, 0, true) != TextView::npos) {
      for (const Text& item : engine::SplitArguments(valuePhrase)) {
        items.push_back(engine_.EvaluatePhrase(item));
        value += (value.empty() ? Text() : Text(u",")) + items.back();
      }
    } else {
      value = engine_.EvaluatePhrase(valuePhrase);
      items = engine::SplitArguments(value);
    }
    int32_t index = 0;
    if (items.size() > 1 && engine::IsNumericText(items[1])) engine::ToInt32(engine::ToNumber(items[1]), index);
    const Text path = items.empty() ? Text() : platform::ToNativePath(reader::TrimSpaces(items[0]));
    tray_.SetIcon(value, path, index);
  } else {
    engine_.ReportError(102, kWarningIcon, u"「" + Text(kTrayWord) + u"」に「" + property + u"」");
  }
}

bool ObjectSystem::GetTrayProperty(const Text& property, Text& result) {
  if (property == u"説明") {
    result = tray_.Tip();
  } else if (property == u"アイコン") {
    result = tray_.IconText();
  } else {
    // Reads report only while the current window is on the screen, as for other objects.
    GuiObject* window = Get(currentWindow_);
    if (window != nullptr && backend_ != nullptr && backend_->IsVisible(window->handle)) {
      engine_.ReportError(102, kWarningIcon, property);
    }
    return false;
  }
  return true;
}

void ObjectSystem::OnTrayClick(TrayClick click) {
  if (!tray_.Exists() || backend_ == nullptr || engine_.StopPending()) return;
  const ControlHandle window = tray_.Window();
  backend_->RaiseWindow(window);
  switch (click) {
    case TrayClick::kLeft:
      OnEvent(window, u"をクリック");
      break;
    case TrayClick::kDouble:
      OnEvent(window, u"をダブルクリック");
      break;
    case TrayClick::kRight:
      OnEvent(window, u"を右クリック");
      OnEvent(window, u"でマウスのボタンを上げる");
      break;
  }
}

}  // namespace rvk::gui
