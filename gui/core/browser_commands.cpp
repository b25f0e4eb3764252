// What a program asks of a web browser beyond its properties: the verbs it offers (中止, 更新, 検索, ホーム),
// going back and forward (戻る, 進む), and the answer to a page that asks for a window of its own.
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

namespace {

struct BrowserVerb {
  TextView word;
  BrowserAction action;
};

// A verb containing the word acts (中止する, 更新しろ).
constexpr BrowserVerb kBrowserVerbs[] = {{u"中止", BrowserAction::kStop},
                                         {u"更新", BrowserAction::kReload},
                                         {u"検索", BrowserAction::kSearch},
                                         {u"ホーム", BrowserAction::kHome}};

}  // namespace

bool ObjectSystem::OfferBrowserVerb(TextView name, TextView verb) {
  const TextView trimmed = reader::TrimSpaces(name);
  if (trimmed.empty() || backend_ == nullptr) return false;
  GuiObject* browser = Lookup(trimmed);
  if (browser == nullptr || browser->kind != ObjectKind::kBrowser) return false;
  for (const BrowserVerb& known : kBrowserVerbs) {
    if (verb.find(known.word) != TextView::npos) {
      lastObject_ = browser->id;
      return backend_->BrowserCommand(browser->handle, known.action);
    }
  }
  return false;
}

bool ObjectSystem::MoveInBrowserHistory(TextView name, bool back) {
  const TextView trimmed = reader::TrimSpaces(name);
  if (trimmed.empty() || backend_ == nullptr) return false;
  GuiObject* browser = Lookup(trimmed);
  if (browser == nullptr || browser->kind != ObjectKind::kBrowser) return false;
  lastObject_ = browser->id;
  return backend_->BrowserCommand(browser->handle, back ? BrowserAction::kBack : BrowserAction::kForward);
}

void ObjectSystem::BrowserWantsWindow(GuiObject& browser, const std::vector<Text>& names) {
  const ObjectId id = browser.id;
  engine_.Answer.clear();
  RunEvent(browser, names);
  const Text chosen = Text(reader::TrimSpaces(engine_.Answer));
  GuiObject* asking = Get(id);
  if (chosen.empty() || asking == nullptr) return;
  GuiObject* other = Lookup(chosen);
  if (other == nullptr || other->kind != ObjectKind::kBrowser || other->id == id) return;
  ViewRequest read{u"新アドレス", {}, [this](TextView phrase) { return engine_.EvaluatePhrase(phrase); }};
  Text address;
  Text detail;
  if (backend_->GetViewProperty(asking->handle, read, address, detail) != ViewOutcome::kDone) return;
  ViewRequest open{u"アドレス", {}, read.evaluate};
  open.value.text = address;
  backend_->SetViewProperty(other->handle, open, detail);
}

}  // namespace rvk::gui
