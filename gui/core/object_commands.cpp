/*
 * Adapts statements to the object system. Each command takes the phrases it needs from the
 * Statement (operand, target, verb, or a particle bound by BindParticles) and passes them to one
 * ObjectSystem method. Each function writes its answer into result. Most functions check
 * ObjectsIfAny and answer empty text or 0 when there is no object system, while most commands call
 * Objects() directly. Phrases go through unevaluated, except where a command evaluates them
 * itself, as アクティブ and 置き換え do.
 */
#include "gui/core/object_commands.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/media_hooks.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

using engine::ProgramContext;
using engine::Statement;

void MakeObjectCommand(Statement& statement, engine::Engine& engine) {
  // The variable starts as the particle name, and BindParticles replaces it with that phrase,
  // which becomes the alias.
  Text alias = u"として";
  BindParticles(statement, {&alias});
  engine.Objects().Make(statement.Operand, alias, true);
}

void UseCommand(Statement& statement, ProgramContext& context) {
  Text alias = u"として";
  BindParticles(statement, {&alias});
  context.Engine->Objects().Use(statement.Operand, alias);
}

void RemoveCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().Remove(statement.Operand);
}

void CloseCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().Close(statement.Operand);
}

void KeepOpenCommand(Statement&, ProgramContext& context) { context.Engine->Objects().KeepOpen(); }

void ChangeCommand(Statement& statement, ProgramContext& context) {
  // The media objects and the printer first, as for a property assignment.
  if (engine::TrySetSpecialProperty(*context.Engine, statement.Operand, statement.Target)) return;
  context.Engine->Objects().ChangeProperty(statement.Operand, statement.Target);
}

void AboutCommand(Statement& statement, ProgramContext& context) {
  // The subject is chosen in order: the operand, then the に-phrase, then the whole statement text
  // trimmed.
  Text subject = statement.Operand;
  if (subject.empty()) {
    Text particle = u"に";
    BindParticles(statement, {&particle});
    subject = particle;
  }
  if (subject.empty()) subject = Text(reader::TrimSpaces(statement.Text));
  context.Engine->Objects().About(subject);
}

void EndAboutCommand(Statement&, ProgramContext& context) { context.Engine->Objects().EndAbout(); }

void InsertCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().InsertCommand(statement);
}

void DroppedFilesFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->DroppedFiles() : Text();
}

void PressedKeyFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->PressedKey() : Text();
}

// 最前面 and 最背面 resolve their object quietly: an unknown name does nothing.
void StackFrontCommand(Statement& statement, ProgramContext& context) {
  // Without an object system these do nothing, unlike FocusCommand, which goes straight to
  // Objects().
  if (engine::Engine* engine = context.Engine; engine->ObjectsIfAny() != nullptr) {
    engine->Objects().Stack(statement.Operand, true);
  }
}

void StackBackCommand(Statement& statement, ProgramContext& context) {
  if (engine::Engine* engine = context.Engine; engine->ObjectsIfAny() != nullptr) {
    engine->Objects().Stack(statement.Operand, false);
  }
}

void FocusCommand(Statement& statement, ProgramContext& context) {
  // ボタン1に焦点: the object is the に-phrase.
  context.Engine->Objects().FocusOn(statement.Target.empty() ? statement.Operand : statement.Target);
}

void RedrawCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().Redraw(statement.Operand);
}

void StartMoveCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().StartMoving(statement.Operand);
}

void OnTopCommand(Statement& statement, ProgramContext& context) {
  // ウィンドウ2を常に手前 turns it on; ウィンドウ2を常に手前にしない turns it off; other phrases do nothing.
  const Text where(reader::TrimSpaces(statement.Target));
  // The target depends on the form. With しない the whole 常に手前 is the target; otherwise only 常 is.
  // Any other target does nothing.
  const bool off = statement.Verb.find(u"しない") != Text::npos;
  if (off ? where == u"常に手前" : where == u"常") context.Engine->Objects().KeepOnTop(statement.Operand, !off);
}

void ActivateCommand(Statement& statement, ProgramContext& context) {
  engine::Engine& engine = *context.Engine;
  if (engine.ObjectsIfAny() == nullptr) return;
  engine.Objects().ActivateTitled(engine.EvaluatePhrase(statement.Operand));
}

void UndoCommand(Statement& statement, ProgramContext& context) {
  // テキスト1を元に戻す; ブラウザ1を戻す goes back one page.
  if (reader::TrimSpaces(statement.Target) == u"元") {
    context.Engine->Objects().UndoIn(statement.Operand);
  } else {
    // Any target other than 元, including an empty one, moves back in a browser's history.
    context.Engine->Objects().MoveInBrowserHistory(statement.Operand, true);
  }
}

void ReplaceCommand(Statement& statement, ProgramContext& context) {
  // テキスト1から「古」を「新」へ置き換え: the dialog opens with both texts filled in.
  engine::Engine& engine = *context.Engine;
  // The から-phrase names the text box and is handed over unevaluated.
  Text where = u"から";
  BindParticles(statement, {&where});
  if (engine.ObjectsIfAny() == nullptr) {
    // This is the same 105 that FindInTextBox reports for an object that is not a text box.
    engine.ReportError(105, engine::kStopIcon);
    return;
  }
  // The search text is evaluated before the replacement text.
  const Text find = engine.EvaluatePhrase(statement.Operand);
  engine.Objects().FindInTextBox(where, find, engine.EvaluatePhrase(statement.Target), true);
}

void PlaceSetting(Statement& statement, engine::Engine& engine) {
  engine.Objects().PlaceControlsIn(statement.Operand);
}

void PlaceFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->ContainerName() : Text();
}

void ActiveWindowNameFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->ActiveWindowTitle() : Text();
}

// Splits at blanks outside quotes, where quotes only toggle the quoting and are dropped. For
// example, "C:\a b.txt" c.txt gives C:\a b.txt,c.txt, and a"b c"d gives ab cd. Runs of blanks give
// no empty items, but a "" b gives a,,b.
Text SelectedFiles(TextView line) {
  std::vector<Text> items;
  Text item;
  bool quoted = false;
  bool started = false;  // "" is an empty item of its own
  for (char16_t c : line) {
    if (c == u'"') {
      quoted = !quoted;
      started = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (started) items.push_back(item);
      item.clear();
      started = false;
    } else {
      item += c;
      started = true;
    }
  }
  if (started) items.push_back(item);
  Text joined;
  // Commas inside names are not escaped, so such a name cannot be told apart from two names.
  for (size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? Text() : Text(u",")) + items[i];
  return joined;
}

void SelectedFilesFunction(Text& result, const Text&, engine::Engine& engine) {
  result = SelectedFiles(engine.CommandLine);
}

void MouseXFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine::NumberText(engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->MouseX() : 0);
}

void MouseYFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine::NumberText(engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->MouseY() : 0);
}

void ScreenMouseXFunction(Text& result, const Text&, engine::Engine& engine) {
  int x = 0, y = 0;
  // If ScreenCursor finds no backend, x and y stay 0 and the answer is "0". This function calls
  // Objects() directly instead of checking ObjectsIfAny first.
  engine.Objects().ScreenCursor(x, y);
  result = engine::NumberText(x);
}

void ScreenMouseYFunction(Text& result, const Text&, engine::Engine& engine) {
  int x = 0, y = 0;
  engine.Objects().ScreenCursor(x, y);
  result = engine::NumberText(y);
}

void PressedButtonFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->PressedButton() : Text();
}

}  // namespace rvk::gui
