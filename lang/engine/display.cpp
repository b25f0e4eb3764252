/*
 * Runs 表示 and the 質問, 入力 and title functions: each evaluates its phrases through the engine, turns
 * any style phrase into a number through the message-box style vocabulary, and hands the result to
 * engine.dialogs(). DialogUnavailable is caught around every dialog call, so a box that cannot be
 * shown ends 表示 quietly and leaves the functions with empty text.
 */
#include "lang/engine/display.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"

namespace rvk::engine::display {

namespace {

// The style number of a phrase such as 警告＋はいといいえ, the words being those of the message-box style
// vocabulary; 0 (an OK box without icon) when it names nothing.
int ReadStyle(Engine& engine, TextView phrase) {
  const Text value = engine.EvaluateWithVocabulary(VocabularyPairs(kMessageBoxStyles), phrase);
  int32_t style = 0;
  // A style that is not numeric or does not fit in 32 bits falls back to 0.
  if (!IsNumericText(value) || !ToInt32(ToNumber(value), style)) return 0;
  return style;
}

constexpr TextView kWindowKindWords[] = {u"ウィンドウ", u"フルスクリーン", u"固定ウィンドウ", u"縁無しウィンドウ",
                                         u"ツールウィンドウ", u"固定ツールウィンドウ"};

bool NamesNewWindow(TextView subject) {
  for (TextView kind : kWindowKindWords) {
    // A subject that starts with a window kind counts as a new window only if no の follows outside
    // the comment pairs from its second character on; "ウィンドウの色" is not one.
    if (subject.starts_with(kind)) {
      return subject.size() < 2 || reader::FindFirstOutside(subject.substr(1), u"の", reader::kCommentPairs) ==
                                       TextView::npos;
    }
  }
  return false;
}

const Text& Slot(const std::vector<Text>& parts, size_t i) {
  static const Text kEmpty;
  // Missing arguments read as empty text; the static keeps the returned reference valid.
  return i < parts.size() ? parts[i] : kEmpty;
}

}  // namespace

void Display(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text subject = statement.Operand;
  // With no operand the subject is the phrase bound to と; BindParticles replaces each text it is
  // given, a particle, with that particle's phrase.
  if (subject.empty()) {
    Text particle = u"と";
    BindParticles(statement, {&particle});
    subject = particle;
  }
  statement.Extra = Text(u"で");  // a move: GCC 12 warns falsely on assigning the literal
  BindParticles(statement, {&statement.Extra});
  const Text stylePhrase = statement.Extra;

  // A window subject whose ShowWindow call fails falls through to the tray and message-box cases.
  if ((NamesNewWindow(subject) || engine.Objects().NamesWindow(subject)) &&
      engine.Objects().ShowWindow(subject, stylePhrase, statement.Target)) {
    return;
  }
  if (statement.Target == u"タスクトレイ") {
    engine.Objects().ShowBalloon(subject, stylePhrase);
    return;
  }
  const Text value = engine.EvaluatePhrase(subject);
  try {
    engine.dialogs().ShowMessage(value, ReadStyle(engine, stylePhrase), engine.Title);
  } catch (const DialogUnavailable&) {
    // A box that cannot be shown ends the command.
  }
}

void Question(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> parts = SplitArguments(argument);
  const Text message = engine.EvaluatePhrase(Slot(parts, 0));
  const int style = ReadStyle(engine, Slot(parts, 1));
  Text title = engine.EvaluatePhrase(Slot(parts, 2));
  // The raw slot is tested, so only a blank title argument uses the program title; the result is
  // the button number as text, such as "6" for kYes.
  if (reader::TrimSpaces(Slot(parts, 2)).empty()) title = engine.Title;
  try {
    result = text::FromAscii(std::to_string(engine.dialogs().MessageBox(message, style, title)));
  } catch (const DialogUnavailable&) {
    result.clear();
  }
}

void Input(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> parts = SplitArguments(argument);
  const Text prompt = engine.EvaluatePhrase(Slot(parts, 0));
  const Text defaultText = engine.EvaluatePhrase(Slot(parts, 1));
  Text title = engine.EvaluatePhrase(Slot(parts, 2));
  // Here the evaluated title is tested, so a phrase that evaluates to empty also falls back; a
  // cancelled box and an empty entry both give empty text.
  if (title.empty()) title = engine.Title;
  try {
    result = engine.dialogs().InputBox(prompt, title, defaultText).value_or(Text());
  } catch (const DialogUnavailable&) {
    result.clear();
  }
}

void AnswerFunction(Text& result, const Text&, Engine& engine) { result = engine.Answer; }

void TitleFunction(Text& result, const Text&, Engine& engine) { result = engine.Title; }

void TitleSetting(Statement& statement, Engine& engine) { engine.Title = engine.EvaluatePhrase(statement.Operand); }

}  // namespace rvk::engine::display
