// The Qt boxes, shown for real on the offscreen platform and answered from inside their own event loops.
#include "gui/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/gui_module.h"

// Declared with C linkage and called more than once; the first test expects every call to hand
// back the same module.
extern "C" rvk::gui::GuiModule* rvk_gui_module_open();

namespace rvk::gui {
namespace {

// Copies exactly text.size() UTF-16 units, so the view needs no terminator and may hold any
// character.
QString Q(TextView text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// Runs `act` on the modal box once the box's own event loop is running. Zero-delay timers only: the box is
// normally there on the first try.
void WhenModalShown(std::function<void(QWidget*)> act, int triesLeft = 50) {
  // Each retry queues a fresh zero-delay timer, so the box gets up to 51 looks, one per turn of
  // the event loop, before the test gives up.
  QTimer::singleShot(0, [act = std::move(act), triesLeft]() mutable {
    // The call under test blocks in the box's exec loop, and this timer fires inside that loop, so
    // the topmost modal widget is the box being tested.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (triesLeft > 0) {
        WhenModalShown(std::move(act), triesLeft - 1);
      } else {
        ADD_FAILURE() << "no modal box was shown";
      }
      return;
    }
    // `act` runs while the box's loop is still running, so the answer it gives is what the call
    // under test returns once the loop ends.
    act(modal);
    // A box the test failed to answer must not hang the run.
    if (modal->isVisible()) {
      ADD_FAILURE() << "the box is still open after the test's input";
      // Every box these tests open is a QDialog (message, input or file dialog), so done(0) ends
      // its loop and lets the blocked call return.
      static_cast<QDialog*>(modal)->done(0);
    }
  });
}

// Delivers a key the way typing does: to the focused widget, passing up to the box when it ignores it.
void PressKey(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  // Keys go where typing would send them: the focused child, or the box itself when nothing has
  // focus.
  QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // sendEvent delivers at once, so a caller can check the widget's state as soon as PressKey
  // returns, as the input test does with the edit's text.
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// Opens the GUI module once for the whole suite; every test shares it and the Qt application it
// started.
class QtDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Overwrite 0 keeps a platform already chosen in the environment, and this must run before the
    // module starts Qt.
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    // May return null when Qt cannot start; SetUp then fails each test cleanly instead of
    // dereferencing it.
    module_ = rvk_gui_module_open();
  }
  void SetUp() override { ASSERT_NE(module_, nullptr) << "the GUI module could not start Qt"; }

  static engine::Dialogs& Dialogs() { return module_->GetDialogs(); }

  static GuiModule* module_;
};
GuiModule* QtDialogsTest::module_ = nullptr;

TEST_F(QtDialogsTest, ModuleIsOpenedOnceAndPumpsQtEvents) {
  // A second open must not start another application but hand back the one module.
  EXPECT_EQ(rvk_gui_module_open(), module_);
  bool delivered = false;
  // The timer is only queued here, so `delivered` stays false until the pump processes pending
  // events.
  QTimer::singleShot(0, [&] { delivered = true; });
  module_->GetEventPump().ProcessPendingEvents();
  EXPECT_TRUE(delivered);
}

// One way of answering a message box: a button click, a key, or the window's close button.
struct Input {
  // `button` is read only for kClick and `key` only for kKey; kClose uses neither.
  enum Kind { kClick, kKey, kClose } kind;
  QMessageBox::StandardButton button = QMessageBox::NoButton;
  int key = 0;
};
// Aggregate initialisation leaves the unnamed fields at their defaults, e.g. Close() keeps button
// NoButton and key 0.
Input Click(QMessageBox::StandardButton button) { return {Input::kClick, button}; }
Input Key(int key) { return {Input::kKey, QMessageBox::NoButton, key}; }
Input Close() { return {Input::kClose}; }

struct MessageBoxCase {
  const char* name;
  // The number handed to MessageBox as its style; `buttons` and `icon` are what that style must
  // produce.
  int style;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon;
  std::vector<Input> inputs;  // every input but the last must leave the box open
  // The engine's answer number that MessageBox must return once the last input ends the box.
  int answer;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const MessageBoxCase& c, std::ostream* out) { *out << c.name; }

// With Ok alone, Escape and closing both answer Ok; with a Cancel button they answer Cancel; the
// NotEscapable rows show that with Abort/Retry/Ignore or Yes/No neither Escape nor closing ends
// the box, so a click must follow.
const MessageBoxCase kMessageBoxCases[] = {
    {"OkClicked", 0, QMessageBox::Ok, QMessageBox::NoIcon, {Click(QMessageBox::Ok)}, engine::kOk},
    {"OkEscaped", 0, QMessageBox::Ok, QMessageBox::NoIcon, {Key(Qt::Key_Escape)}, engine::kOk},
    {"OkClosed", 64, QMessageBox::Ok, QMessageBox::Information, {Close()}, engine::kOk},
    {"OkCancelCancelled", 1, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoIcon,
     {Click(QMessageBox::Cancel)}, engine::kCancel},
    {"OkCancelEscaped", 1, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoIcon, {Key(Qt::Key_Escape)},
     engine::kCancel},
    {"OkCancelClosed", 1 + 48, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, {Close()},
     engine::kCancel},
    {"AbortRetryIgnoreIgnored", 2 + 16, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::Critical, {Click(QMessageBox::Ignore)}, engine::kIgnore},
    // The first button is the default, where Qt alone would pick Retry.
    {"AbortRetryIgnoreEnter", 2, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::NoIcon, {Key(Qt::Key_Return)}, engine::kAbort},
    {"AbortRetryIgnoreNotEscapable", 2, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     QMessageBox::NoIcon, {Key(Qt::Key_Escape), Close(), Click(QMessageBox::Retry)}, engine::kRetry},
    {"YesNoCancelEscaped", 3 + 48, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning,
     {Key(Qt::Key_Escape)}, engine::kCancel},
    {"YesNoYes", 4 + 32, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, {Click(QMessageBox::Yes)},
     engine::kYes},
    {"YesNoNo", 4 + 32, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, {Click(QMessageBox::No)},
     engine::kNo},
    // Qt alone would answer No to Escape here.
    {"YesNoNotEscapable", 4 + 32, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
     {Key(Qt::Key_Escape), Close(), Click(QMessageBox::Yes)}, engine::kYes},
    {"YesNoEnter", 4, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, {Key(Qt::Key_Return)}, engine::kYes},
    {"YesNoSecondDefault", 4 + 256, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, {Key(Qt::Key_Return)},
     engine::kNo},
    {"RetryCancelRetry", 5 + 64, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Information,
     {Click(QMessageBox::Retry)}, engine::kRetry},
};

class MessageBoxTest : public QtDialogsTest, public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(MessageBoxTest, ShowsTheStyleAndAnswersThePlatformNumber) {
  const MessageBoxCase& c = GetParam();
  // Queued before the blocking call below, so `c` and the box are both alive whenever this lambda
  // runs.
  WhenModalShown([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("確認の題"));
    // Markup stays literal and CR LF becomes a line break.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("<b>一行目</b>\n二行目"));
    EXPECT_EQ(box->standardButtons(), c.buttons);
    EXPECT_EQ(box->icon(), c.icon);
    // Any input before the last must leave the box open; if the last fails to end it,
    // WhenModalShown reports it and closes the box.
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(box->isVisible()) << "input " << i - 1 << " ended the box";
      }
      const Input& input = c.inputs[i];
      switch (input.kind) {
        case Input::kClick: box->button(input.button)->click(); break;
        case Input::kKey: PressKey(box, input.key); break;
        // close() sends a close event as the window's close button would, which the box may
        // refuse, as the NotEscapable rows expect.
        case Input::kClose: box->close(); break;
      }
    }
  });
  // The call blocks until the queued lambda ends the box; the CR LF in the argument is what
  // becomes the "\n" checked above.
  EXPECT_EQ(Dialogs().MessageBox(u"<b>一行目</b>\r\n二行目", c.style, u"確認の題"), c.answer);
}

// The suffix comes from each case's name, so names must be unique and valid test-name characters.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxTest, ::testing::ValuesIn(kMessageBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDialogsTest, ErrorBoxIsAMessageBox) {
  WhenModalShown([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("エラー"));
    EXPECT_EQ(box->text(), QStringLiteral("失敗しました"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->button(QMessageBox::Ok)->click();
  });
  // The box's title, text and icon are checked, and one Ok click must answer kOk.
  EXPECT_EQ(Dialogs().ErrorBox(u"失敗しました", 16, u"エラー"), engine::kOk);
}

struct InputBoxCase {
  const char* name;
  // An empty QString is given as a value, not nullopt, so it empties the edit rather than leaving
  // the default.
  std::optional<QString> typed;  // replaces the default text when given
  enum Finish { kOkButton, kEnter, kCancelButton, kEscape } finish;
  // nullopt means the box was cancelled; an empty Text is a real answer.
  std::optional<Text> answer;
};
void PrintTo(const InputBoxCase& c, std::ostream* out) { *out << c.name; }

const InputBoxCase kInputBoxCases[] = {
    {"DefaultAccepted", std::nullopt, InputBoxCase::kOkButton, u"既定の名前"},
    {"TypedAndEntered", QStringLiteral("山田 太郎"), InputBoxCase::kEnter, u"山田 太郎"},
    // An emptied box answers the empty text, which is not a cancel.
    {"EmptiedAndAccepted", QString(), InputBoxCase::kOkButton, u""},
    {"Cancelled", QStringLiteral("捨てる"), InputBoxCase::kCancelButton, std::nullopt},
    {"Escaped", std::nullopt, InputBoxCase::kEscape, std::nullopt},
};

class InputBoxTest : public QtDialogsTest, public ::testing::WithParamInterface<InputBoxCase> {};

TEST_P(InputBoxTest, AnswersTheTextOrNothing) {
  const InputBoxCase& c = GetParam();
  WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("入力の題"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("<i>名前</i>を\n入れてください"));
    // The input dialog's prompt label; its plain format keeps the markup in the prompt literal.
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("既定の名前"));

    if (c.typed) {
      edit->setFocus();
      // Selecting everything first makes the typed text replace the default instead of adding to
      // it.
      edit->selectAll();
      if (c.typed->isEmpty()) {
        // A key event with empty text inserts nothing, so emptying the edit uses Backspace on the
        // selection.
        PressKey(dialog, Qt::Key_Backspace);
      } else {
        // Key 0 carrying the whole string: the edit inserts the event's text in one go, as typing
        // it would.
        PressKey(dialog, 0, Qt::NoModifier, *c.typed);
      }
      // Checked before finishing, so a failed edit is not mistaken for a wrong answer from the
      // dialog.
      EXPECT_EQ(edit->text(), *c.typed);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    switch (c.finish) {
      case InputBoxCase::kOkButton: buttons->button(QDialogButtonBox::Ok)->click(); break;
      // Enter goes to the focused edit first and must still accept the dialog, as the
      // TypedAndEntered row expects.
      case InputBoxCase::kEnter: PressKey(dialog, Qt::Key_Return); break;
      case InputBoxCase::kCancelButton: buttons->button(QDialogButtonBox::Cancel)->click(); break;
      case InputBoxCase::kEscape: PressKey(dialog, Qt::Key_Escape); break;
    }
  });
  EXPECT_EQ(Dialogs().InputBox(u"<i>名前</i>を\r\n入れてください", u"入力の題", u"既定の名前"), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Answers, InputBoxTest, ::testing::ValuesIn(kInputBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDialogsTest, OpenFileDialogStartsInTheCurrentFolderWithTheProgramsFilter) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A real, empty file, so the dialog's existing-file mode lets it be selected and opened.
  const QString program = folder.filePath(QStringLiteral("例.rvk"));
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString previous = QDir::currentPath();
  // The dialog should start in the current folder, so the temporary folder is made current and
  // restored after the loop.
  ASSERT_TRUE(QDir::setCurrent(folder.path()));

  // Both runs use the same folder: the first opens the file, the second cancels.
  for (bool choose : {true, false}) {
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("プログラムを開く"));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
      EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("Ruvakiファイル (*.rvk)"),
                                                     QStringLiteral("すべて (*.*)")}));
      // Compared as canonical paths, so links or relative forms in the temporary path do not
      // matter.
      EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      if (choose) {
        dialog->selectFile(program);
        buttons->button(QDialogButtonBox::Open)->click();
      } else {
        buttons->button(QDialogButtonBox::Cancel)->click();
      }
    });
    // The filter is given in the language's bar-separated form; the dialog must show it as the two
    // name filters checked above.
    const std::optional<Text> chosen = Dialogs().ChooseFileToOpen(u"プログラムを開く", u"Ruvakiファイル|*.rvk|すべて|*.*|");
    if (choose) {
      ASSERT_TRUE(chosen.has_value());
      // Compared canonically, since the dialog may return the file by a different but equal path.
      EXPECT_EQ(QFileInfo(Q(*chosen)).canonicalFilePath(), QFileInfo(program).canonicalFilePath());
    } else {
      EXPECT_EQ(chosen, std::nullopt);
    }
  }
  QDir::setCurrent(previous);
}

// Read by the stop-check lambda, which captures nothing.
bool stopNow = false;

TEST_F(QtDialogsTest, AStopClosesAnOpenBoxAsCancelled) {
  module_->SetStopCheck([] { return stopNow; });
  // Nobody answers these boxes: the stop check closes them, and a Yes/No box never answers Yes for it.
  stopNow = true;
  // No WhenModalShown is queued, so only the stop check can end the box, and it must answer
  // Cancel.
  EXPECT_EQ(Dialogs().MessageBox(u"続けますか", engine::kYesNo + engine::kQuestionIcon, u"題"), engine::kCancel);
  EXPECT_EQ(Dialogs().InputBox(u"名前", u"題", u"既定"), std::nullopt);
  stopNow = false;
  // Cleared so that boxes in later tests are not closed by the stop check.
  module_->SetStopCheck(nullptr);
}

struct FilterCase {
  Text language;
  Text qt;
};

// Each label|pattern pair becomes "label (patterns)", pairs are joined by ";;", and patterns split
// on ';' with spaces trimmed and empty ones dropped; "テキスト||画像|*.bmp|" gives "" because the empty
// pattern field ends the list, while ";" alone only drops its own pair.
TEST(ToQtFileFilterTest, TranslatesLabelPatternPairs) {
  const FilterCase cases[] = {
      {u"Ruvakiファイル|*.rvk|", u"Ruvakiファイル (*.rvk)"},
      {u"Ruvakiファイル|*.rvk", u"Ruvakiファイル (*.rvk)"},
      {u"テキスト|*.txt|すべて|*.*|", u"テキスト (*.txt);;すべて (*.*)"},
      {u"画像|*.bmp;*.png; *.jpg ;|", u"画像 (*.bmp *.png *.jpg)"},
      {u"テキスト (*.txt)|*.txt|", u"テキスト (*.txt) (*.txt)"},
      {u"", u""},
      // A label left without a pattern is dropped.
      {u"テキスト|*.txt|画像", u"テキスト (*.txt)"},
      // An empty field ends the list, as a double zero does in the platform's form.
      {u"テキスト|*.txt||画像|*.bmp|", u"テキスト (*.txt)"},
      {u"|*.txt|", u""},
      {u"テキスト||画像|*.bmp|", u""},
      {u"テキスト|;|画像|*.bmp|", u"画像 (*.bmp)"},
  };
  for (const FilterCase& c : cases) {
    // The input is printed in UTF-8 so the failing case can be picked out.
    EXPECT_EQ(Q(ToQtFileFilter(c.language)), Q(c.qt)) << "filter: " << Q(c.language).toStdString();
  }
}

}  // namespace
}  // namespace rvk::gui
