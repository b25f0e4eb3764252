// The template controls on real widgets: design places, what a user's input does to them, containers, and the
// commands that act on whole objects.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "gui/qt/qt_find_dialog.h"
#include "tests/gui/program_run.h"

namespace rvk::gui {
namespace {

using testing::ProgramRun;

// Controls made with no place given land at fixed rectangles (x, y, width, height) and are shown.
TEST(QtControls, TemplatesStartAtTheirDesignPlaces) {
  ProgramRun run;
  run.Program(
      u"チェック0を作る\nオプション0を作る\nリスト0を作る\nフレーム0を作る\n縦スクロールバー0を作る\n"
      u"選択リスト0を作る\n入力選択リスト0を作る\nピクチャー0を作る\n形0を作る\nライン0を作る\n"
      u"フォルダリスト0を作る\nドライブリスト0を作る\nイメージ0を作る\n横スクロールバー0を作る\n");
  // Every lookup below needs all fourteen objects, so one failed statement ends the test here.
  ASSERT_EQ(run.err.str(), "");
  const struct {
    const char16_t* name;
    QRect place;
  } cases[] = {
      {u"チェック0", {8, 112, 65, 17}},       {u"オプション0", {152, 8, 73, 17}},
      {u"リスト0", {80, 91, 65, 18}},         {u"フレーム0", {152, 136, 73, 33}},
      {u"縦スクロールバー0", {232, 32, 17, 65}}, {u"横スクロールバー0", {152, 88, 73, 17}},
      {u"選択リスト0", {80, 112, 65, 20}},    {u"入力選択リスト0", {80, 136, 65, 20}},
      {u"ピクチャー0", {8, 40, 65, 49}},      {u"形0", {256, 8, 17, 17}},
      {u"フォルダリスト0", {256, 32, 49, 20}}, {u"ドライブリスト0", {256, 56, 49, 20}},
      {u"イメージ0", {152, 32, 73, 49}},
  };
  // Each failure names the control, converted to UTF-8 for the test output.
  for (const auto& [name, place] : cases) {
    QWidget* widget = run.Widget(name);
    ASSERT_NE(widget, nullptr) << QString::fromStdU16String(name).toStdString();
    EXPECT_EQ(widget->geometry(), place) << QString::fromStdU16String(name).toStdString();
    EXPECT_FALSE(widget->isHidden());
  }
  EXPECT_EQ(qobject_cast<QCheckBox*>(run.Widget(u"チェック0"))->text(), QStringLiteral("チェック"));
  EXPECT_EQ(qobject_cast<QRadioButton*>(run.Widget(u"オプション0"))->text(), QStringLiteral("オプション"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(run.Widget(u"フレーム0"))->title(), QStringLiteral("フレーム"));
  EXPECT_FALSE(qobject_cast<QComboBox*>(run.Widget(u"選択リスト0"))->isEditable());
  EXPECT_TRUE(qobject_cast<QComboBox*>(run.Widget(u"入力選択リスト0"))->isEditable());
  auto* bar = qobject_cast<QScrollBar*>(run.Widget(u"縦スクロールバー0"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->pageStep(), 10);
  // A line from 280,8 down to 280,24: the language sees a box of width 0; the widget is wider to be seen.
  run.More(u"「」＆ライン0の位置と大きさを表示\n");
  QWidget* line = run.Widget(u"ライン0");
  EXPECT_GT(line->width(), 0);
  // 280,16 is halfway along the line from 280,8 to 280,24.
  EXPECT_TRUE(line->geometry().contains(QPoint(280, 16)));
}

TEST(QtControls, AUserClickTurnsAGreyCheckBoxChecked) {
  ProgramRun run;
  // Setting チェック to 2 makes the grey state, PartiallyChecked, as the next check shows.
  run.Program(u"チェック1を作る\nチェック1のチェックは、2\n");
  auto* check = qobject_cast<QCheckBox*>(run.Widget(u"チェック1"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  // The click lands 5 pixels in, at half the height, where the box is.
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
  EXPECT_EQ(check->checkState(), Qt::Checked);
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
  EXPECT_EQ(check->checkState(), Qt::Unchecked);  // and never grey again from the mouse
}

TEST(QtControls, ControlsGoIntoTheContainerAndLeaveWithIt) {
  ProgramRun run;
  run.Program(u"フレーム1を作る\n場所は、フレーム1\nボタン1を作る\nオプション1を作る\n場所は、ウィンドウ０\n"
              u"ボタン2を作る\n");
  QPointer<QWidget> frame = run.Widget(u"フレーム1");
  QPointer<QWidget> button = run.Widget(u"ボタン1");
  QPointer<QWidget> option = run.Widget(u"オプション1");
  ASSERT_TRUE(frame && button && option);
  EXPECT_EQ(button->parentWidget(), frame.data());
  EXPECT_EQ(option->parentWidget(), frame.data());
  EXPECT_NE(run.Widget(u"ボタン2")->parentWidget(), frame.data());
  // Deleting the frame also takes the controls made inside it out of the object table; ボタン2, made
  // after the place went back to ウィンドウ０, stays.
  run.More(u"フレーム1を消す\n");
  EXPECT_EQ(run.engine.Objects().Peek(u"ボタン1"), nullptr);
  EXPECT_EQ(run.engine.Objects().Peek(u"オプション1"), nullptr);
  EXPECT_NE(run.engine.Objects().Peek(u"ボタン2"), nullptr);
  // The widgets are removed with deleteLater, so the deferred deletes must be delivered before the
  // QPointers become null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(button.isNull());
}

TEST(QtControls, WindowsKeptOnTopAndStackingOrder) {
  ProgramRun run;
  run.Program(u"ウィンドウ2を作る\nボタン1を作る\nボタン2を作る\nウィンドウ2を常に手前\n");
  QWidget* window = run.Widget(u"ウィンドウ2");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->isVisible());
  run.More(u"ウィンドウ2を常に手前にしない\n");
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  run.More(u"ウィンドウ2を横に手前\n");  // any other phrase does nothing
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  QWidget* first = run.Widget(u"ボタン1");
  QWidget* second = run.Widget(u"ボタン2");
  // A parent's children list is in stacking order, last on top; raising moves a widget to its end
  // and lowering to its front.
  auto order = [&](QWidget* widget) { return window->children().indexOf(widget); };
  EXPECT_LT(order(first), order(second));
  run.More(u"ボタン1を最前面\n");
  EXPECT_GT(order(first), order(second));
  run.More(u"ボタン1を最背面\n");
  EXPECT_LT(order(first), order(second));
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtControls, DropModesFollowTheDesignAndTheProperty) {
  ProgramRun run;
  run.Program(u"ボタン1を作る\nテキスト1を作る\nリスト1を作る\n");
  EXPECT_FALSE(run.Widget(u"ボタン1")->acceptDrops());
  EXPECT_TRUE(run.Widget(u"テキスト1")->acceptDrops());
  // A list takes drops on its viewport, the area that receives drag events.
  EXPECT_TRUE(qobject_cast<QListWidget*>(run.Widget(u"リスト1"))->viewport()->acceptDrops());
  // The property overrides the design's default: 1 turns drops on, 0 off.
  run.More(u"ボタン1のドラッグ＆ドロップは、1\nテキスト1のドラッグ＆ドロップは、0\n");
  EXPECT_TRUE(run.Widget(u"ボタン1")->acceptDrops());
  EXPECT_FALSE(run.Widget(u"テキスト1")->acceptDrops());
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtControls, DockedControlsFollowTheirWindow) {
  ProgramRun run;
  run.Program(u"ウィンドウ2を作る\nウィンドウ2の中の大きさは、「300,200」\nピクチャー1を作る\n"
              u"ピクチャー1の高さは、30\nピクチャー1の配置は、「上側」\nリスト1を作る\nリスト1の幅は、50\n"
              u"リスト1の配置は、「左側」\nピクチャー1の配置を表示\n");
  ASSERT_EQ(run.err.str(), "");
  EXPECT_EQ(run.out.str(), "上側\n");
  QWidget* window = run.Widget(u"ウィンドウ2");
  EXPECT_EQ(run.Widget(u"ピクチャー1")->geometry(), QRect(0, 0, 300, 30));
  // The list's height is the window's 200 minus the picture's 30.
  EXPECT_EQ(run.Widget(u"リスト1")->geometry(), QRect(0, 30, 50, 170));  // what the top strip left
  // The window is resized by Qt alone, with no statement run, so docking must follow the resize
  // itself: 400 wide, and 250 - 30 = 220 for the list.
  window->resize(400, 250);
  EXPECT_EQ(run.Widget(u"ピクチャー1")->geometry(), QRect(0, 0, 400, 30));
  EXPECT_EQ(run.Widget(u"リスト1")->geometry(), QRect(0, 30, 50, 220));
}

TEST(QtControls, UndoClipboardAndThePointer) {
  ProgramRun run;
  run.Program(u"テキスト1を作る\n");
  auto* edit = qobject_cast<QLineEdit*>(run.Widget(u"テキスト1"));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QStringLiteral("abc"));
  ASSERT_EQ(edit->text(), QStringLiteral("abc"));
  run.More(u"テキスト1を元に戻す\n");
  EXPECT_EQ(edit->text(), QString());

  // 改行 ends the line with CR LF inside the runtime, yet the clipboard is expected to hold LF
  // alone.
  run.More(u"「一行目」＆改行＆「二行目」をコピー\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("一行目\n二行目"));

  // The pointer is moved by Qt, and the program must read the same 40,50 back.
  QCursor::setPos(40, 50);
  run.More(u"画面のマウスの横＆「,」＆画面のマウスの縦を表示\n");
  EXPECT_EQ(run.out.str(), "40,50\n");
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtControls, ShapesAndPicturesPaintTheirColours) {
  ProgramRun run;
  run.Program(u"形1を作る\n形1の位置と大きさは、「0,0,40,40」\n形1の線の太さは、4\n形1の線の色は、「赤」\n"
              u"形1の塗りつぶし色は、「青」\nピクチャー1を作る\nピクチャー1の位置と大きさは、「50,0,30,30」\n"
              u"ピクチャー1の背景は、「緑」\n");
  ASSERT_EQ(run.err.str(), "");
  const QImage shape = run.Widget(u"形1")->grab().toImage();
  // The centre is fill; x = 1 lies within the 4-pixel outline, which is drawn inside the 40 by 40
  // box.
  EXPECT_EQ(shape.pixelColor(20, 20), QColor(0, 0, 255));  // filled
  EXPECT_EQ(shape.pixelColor(1, 20), QColor(255, 0, 0));   // the outline, inside the box
  const QImage picture = run.Widget(u"ピクチャー1")->grab().toImage();
  // 緑 is expected as 0,128,0, not full green.
  EXPECT_EQ(picture.pixelColor(15, 15), QColor(0, 128, 0));
}

// Where dark pixels were painted on a widget.
QRect InkBox(QWidget& widget) {
  // The box is the union of every pixel whose grey level (0 to 255) is under 100; it is empty when
  // nothing dark was painted.
  const QImage image = widget.grab().toImage();
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(QtControls, VerticalTextRunsDownInColumnsFromTheRight) {
  ProgramRun run;
  run.Program(u"拡張テキスト1を作る\n拡張テキスト1の位置と大きさは、「0,0,200,150」\n"
              u"拡張テキスト1の内容は、「一二三四」\n");
  auto* edit = qobject_cast<QAbstractScrollArea*>(run.Widget(u"拡張テキスト1"));
  ASSERT_NE(edit, nullptr) << run.err.str();
  QWidget* box = edit->viewport();
  const QRect across = InkBox(*box);
  run.More(u"拡張テキスト1の縦書きは、1\n");
  const QRect down = InkBox(*box);
  ASSERT_FALSE(across.isEmpty());
  ASSERT_FALSE(down.isEmpty());
  // Across, the ink is more than twice as wide as tall; down, more than twice as tall as wide.
  EXPECT_GT(across.width(), 2 * across.height());
  EXPECT_GT(down.height(), 2 * down.width());
  EXPECT_GT(down.left(), box->width() / 2);  // the first column is at the right edge
  // A paragraph too long for the height goes on in a second column, to the left of the first.
  run.More(u"拡張テキスト1の内容は、「一二三四五六七八九十一二三四五六七八九十」\n");
  const QRect wrapped = InkBox(*box);
  // A second column makes the ink more than half again as wide as one column.
  EXPECT_GT(wrapped.width(), down.width() * 3 / 2);
  EXPECT_EQ(run.err.str(), "");
}

// The find dialog is modeless and the statement waits for it: the user's part is played from a timer once the
// dialog is on the screen. Should it never come, the run is stopped instead of waiting for ever.
FindDialog* OpenFindDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = dynamic_cast<FindDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

void WhenFindDialogOpens(engine::Engine& engine, std::function<void(FindDialog&)> act) {
  // The timer has no parent; deleteLater below frees it once it has acted or given up.
  auto* poll = new QTimer;
  // The count lives behind a pointer because the lambda's own captures cannot change.
  auto tries = std::make_shared<int>(0);
  // run.More blocks until the statement returns, so this timer only fires through the event pump
  // while the statement waits; the engine must outlive the wait.
  QObject::connect(poll, &QTimer::timeout, [poll, tries, &engine, act = std::move(act)] {
    if (FindDialog* dialog = OpenFindDialog()) {
      act(*dialog);
      dialog->close();
    } else if (++*tries < 500) {
      return;
    } else {
      ADD_FAILURE() << "the find dialog did not open";
      engine.RequestStop();
    }
    poll->deleteLater();
    poll->stop();
  });
  // Polling every 10 ms for 500 tries gives the dialog about five seconds to appear.
  poll->start(10);
}

TEST(QtControls, FindAndReplaceInATextBox) {
  ProgramRun run;
  run.Program(u"テキスト1を作る\nテキスト1の内容は、「abcABC」\n");
  auto* edit = qobject_cast<QLineEdit*>(run.Widget(u"テキスト1"));
  ASSERT_NE(edit, nullptr);
  // The search starts at the cursor, so the first match is "bc" at 1 and the next "BC" at 4.
  edit->setCursorPosition(0);
  QStringList found;
  WhenFindDialogOpens(run.engine, [&](FindDialog& dialog) {
    dialog.FindNext();
    // Each entry is the selected text followed by its start, e.g. "bc1".
    found << edit->selectedText() + QString::number(edit->selectionStart());
    dialog.FindNext();  // letter case aside by default
    found << edit->selectedText() + QString::number(edit->selectionStart());
    // The notice that nothing more was found is a message box, and the console dialogs print it to
    // `out`.
    dialog.FindNext();  // nothing more: the user is told
  });
  // 「戻った」 is printed only after the statement returns, which shows closing the dialog ended the
  // wait.
  run.More(u"テキスト1から「bc」を検索\n「戻った」を表示\n");
  EXPECT_EQ(found, QStringList({QStringLiteral("bc1"), QStringLiteral("BC4")}));
  EXPECT_NE(run.out.str().find("すべて検索しました"), std::string::npos) << run.out.str();
  EXPECT_NE(run.out.str().find("戻った"), std::string::npos);

  WhenFindDialogOpens(run.engine, [](FindDialog& dialog) {
    // With case matching on, only the lowercase "b" is replaced and "ABC" stays.
    dialog.SetMatchCase(true);
    dialog.ReplaceAll();
  });
  run.More(u"テキスト1から「b」を「[b]」へ置き換え\n");
  EXPECT_EQ(edit->text(), QStringLiteral("a[b]cABC"));  // matching case, as the user asked

  run.More(u"ボタン1を作る\nボタン1から「a」を「b」へ置き換え\n");
  // Searching a button fails with error 105 on `err`, and no find dialog is left open.
  EXPECT_NE(run.err.str().find("105"), std::string::npos) << run.err.str();
  EXPECT_EQ(OpenFindDialog(), nullptr);
}

}  // namespace
}  // namespace rvk::gui
