// 追加 and 挿入 on objects: items into list and combo boxes, text at the caret of a text box or a combo box with
// text entry.
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

namespace {

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

bool TakesItems(ObjectKind kind) {
  return kind == ObjectKind::kList || kind == ObjectKind::kDropDownList || kind == ObjectKind::kComboBox;
}

}  // namespace

GuiObject* ObjectSystem::ItemTarget(TextView phrase) {
  const Text target = Trim(phrase);
  // ウィンドウ2のリスト1 is a control of that window; another object's の names a place inside it (a tree
  // view's path), which list and combo boxes do not have.
  const size_t of = reader::FindFirstOutside(target, u"の", reader::kParticlePairs);
  if (of == Text::npos) return FindObject(target, false);
  GuiObject* owner = FindObject(Trim(TextView(target).substr(0, of)), false);
  if (owner == nullptr || owner->kind != ObjectKind::kWindow) return owner;
  return FindObject(target, false);
}

void ObjectSystem::AddItemTo(GuiObject& target, const Text& item) {
  if (!TakesItems(target.kind)) return;
  if (item.find(u"\r\n") == Text::npos) {
    backend_->AddItem(target.handle, item);
    return;
  }
  // Several lines: each is an entry, and the first entry becomes the selected one.
  backend_->SetEnabled(target.handle, false);
  for (const Text& line : engine::SplitLines(item)) backend_->AddItem(target.handle, line);
  backend_->SetEnabled(target.handle, true);
  backend_->SetAttribute(target.handle, Attribute::kSelectedIndex, 0);
}

void ObjectSystem::AddItems(TextView targetPhrase, TextView itemPhrase) {
  GuiObject* target = ItemTarget(targetPhrase);
  if (target == nullptr) return;
  const ObjectId id = target->id;
  const Text items = Trim(itemPhrase);
  constexpr TextView kWholeList = u"の一覧";
  if (!items.ends_with(kWholeList)) {
    const Text item = engine_.EvaluatePhrase(items);
    if (GuiObject* still = Get(id)) AddItemTo(*still, item);
    return;
  }
  // 「a、b」の一覧: every element of the list (or every line of a table) is one item.
  Text list = engine_.EvaluatePhrase(TextView(items).substr(0, items.size() - kWholeList.size()));
  engine::NormaliseListSeparators(list);
  const bool lines = list.find(u"\r\n") != Text::npos;
  std::vector<Text> parts;
  if (lines) {
    parts = engine::SplitLines(list);
  } else {
    size_t start = 0;
    for (size_t comma = list.find(u','); ; comma = list.find(u',', start)) {
      parts.push_back(list.substr(start, comma == Text::npos ? Text::npos : comma - start));
      if (comma == Text::npos) break;
      start = comma + 1;
    }
  }
  for (const Text& part : parts) {
    GuiObject* still = Get(id);
    if (still == nullptr) return;
    AddItemTo(*still, engine::UnescapeItem(part));
  }
}

void ObjectSystem::InsertText(TextView targetPhrase, TextView textPhrase) {
  GuiObject* target = FindObject(targetPhrase, true);
  const Text text = engine_.EvaluatePhrase(textPhrase);
  target = target != nullptr ? Get(target->id) : nullptr;
  const bool takesText = target != nullptr && (target->kind == ObjectKind::kText ||
                                               target->kind == ObjectKind::kMultiLineText ||
                                               target->kind == ObjectKind::kComboBox);
  // The selection is replaced, or the text goes in at the caret.
  if (!takesText || !backend_->SetTextAttribute(target->handle, TextAttribute::kSelectedText, text)) {
    engine_.ReportError(105, engine::kStopIcon, Trim(targetPhrase));
  }
}

}  // namespace rvk::gui
