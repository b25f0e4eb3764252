// 追加 (an item, or a whole list, into a list-like object) and 挿入 (text at the caret of a text control).
#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kStopIcon;

namespace {

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// These kinds take plain entries through AddItem. Every other kind goes through the view-item
// calls.
bool IsListBox(ObjectKind kind) {
  return kind == ObjectKind::kList || kind == ObjectKind::kDropDownList || kind == ObjectKind::kComboBox;
}

}  // namespace

// The で phrase gives the picture and the として phrase gives the role. An empty picture phrase means
// no picture. The tray word skips all target resolution.
void ObjectSystem::AddCommand(engine::Statement& statement) {
  Text picturePhrase = u"で";
  Text role = u"として";
  BindParticles(statement, {&picturePhrase, &role});
  const Text where = Trim(statement.Target);
  if (where == kTrayWord) {
    AddToTray();
    return;
  }
  const Text picture = picturePhrase.empty() ? Text() : engine_.EvaluatePhrase(picturePhrase);
  role = Trim(role);
  // The target: *object*の*path* names an item of the object, *window*の*object* a control of that window.
  GuiObject* target = nullptr;
  Text path;
  // The split is at the first の outside comment pairs. If the part before it is a window, the
  // whole text names one of its controls. Otherwise the rest is evaluated as an item path within
  // that object. An unknown owner ends the command silently.
  const size_t of = reader::FindFirstOutside(where, u"の", reader::kCommentPairs);
  if (of != Text::npos) {
    GuiObject* owner = FindObject(TextView(where).substr(0, of), false);
    if (owner == nullptr) return;
    if (owner->kind == ObjectKind::kWindow) {
      target = FindObject(where, false);
    } else {
      target = owner;
      path = engine_.EvaluatePhrase(TextView(where).substr(of + 1));
    }
  } else {
    target = FindObject(where, false);
  }
  if (target == nullptr || backend_ == nullptr) return;
  // Evaluating phrases can run code, so the target is fetched again by id before it is used.
  const ObjectId id = target->id;
  const Text written = Trim(statement.Operand);
  // An operand like 色の一覧 drops its three trailing units and evaluates 色 as a whole list.
  if (written.ends_with(u"の一覧")) {
    const Text list = engine_.EvaluatePhrase(TextView(written).substr(0, written.size() - 3));
    if (GuiObject* still = Get(id)) AddItems(*still, path, list, picture);
    return;
  }
  const Text item = engine_.EvaluatePhrase(written);
  if (GuiObject* still = Get(id)) AddItem(*still, path, item, picture, role);
}

// AddItem returns false only for an unexpected view outcome, which stops AddItems. A duplicate is
// reported as message 99 but still counts as added.
bool ObjectSystem::AddItem(GuiObject& target, const Text& path, const Text& item, const Text& picture,
                           const Text& role) {
  if (IsListBox(target.kind)) {
    if (item.find(u"\r\n") == Text::npos) {
      backend_->AddItem(target.handle, item);
      return true;
    }
    // Every line is an entry, and the first one becomes selected.
    backend_->SetEnabled(target.handle, false);
    for (const Text& line : engine::SplitLines(item)) backend_->AddItem(target.handle, line);
    backend_->SetEnabled(target.handle, true);
    backend_->SetAttribute(target.handle, Attribute::kSelectedIndex, 0);
    return true;
  }
  Text detail;
  switch (backend_->AddViewItem(target.handle, path, item, picture, role, detail)) {
    case ViewOutcome::kDone:
    case ViewOutcome::kNotMine: return true;
    case ViewOutcome::kDuplicate: engine_.ReportErrorText(detail, 99, kInformationIcon); return true;
    default: engine_.ReportError(999, kInformationIcon, detail); return false;
  }
}

void ObjectSystem::AddItems(GuiObject& target, const Text& path, const Text& list, const Text& picture) {
  // The backend may take the whole list at once. Only when it declines is the list split here.
  if (backend_->AddViewItems(target.handle, path, list, picture)) return;
  Text text = list;
  engine::NormaliseListSeparators(text);
  std::vector<Text> parts;
  if (text.find(u"\r\n") != Text::npos) {
    parts = engine::SplitLines(text);
  } else {
    // Comma splitting keeps empty parts: "a,b,,c" gives a, b, "" and c, and a trailing comma adds
    // an empty last part.
    size_t start = 0;
    for (size_t comma = text.find(u','); ; comma = text.find(u',', start)) {
      parts.push_back(text.substr(start, comma == Text::npos ? Text::npos : comma - start));
      if (comma == Text::npos) break;
      start = comma + 1;
    }
  }
  const ObjectId id = target.id;
  for (const Text& part : parts) {
    GuiObject* still = Get(id);
    // Adding stops at the first failure, or when the object disappears.
    if (still == nullptr || !AddItem(*still, path, engine::UnescapeItem(part), picture, {})) return;
  }
}

// The text is evaluated even when the target is missing. Text boxes and combo boxes replace their
// selected text, which inserts at the caret. Extended text inserts directly. Any other kind, or a
// backend refusal, reports error 105 with the target name.
void ObjectSystem::InsertCommand(engine::Statement& statement) {
  GuiObject* target = FindObject(statement.Target, true);
  const Text text = engine_.EvaluatePhrase(statement.Operand);
  if (target != nullptr && Get(target->id) != nullptr && backend_ != nullptr) {
    const bool textBox = target->kind == ObjectKind::kText || target->kind == ObjectKind::kMultiLineText ||
                         target->kind == ObjectKind::kComboBox;
    if (textBox && backend_->SetTextAttribute(target->handle, TextAttribute::kSelectedText, text)) return;
    if (target->kind == ObjectKind::kExtendedText && backend_->InsertText(target->handle, text)) return;
  }
  engine_.ReportError(105, kStopIcon, Trim(statement.Target));
}

}  // namespace rvk::gui
