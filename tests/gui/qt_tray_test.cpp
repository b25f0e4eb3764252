// The tray icon, window kinds, modal windows and the reset between top-level runs, on real widgets (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sstream>

#include "gui/core/object_system.h"
#include "gui/gui_module.h"
#include "gui/qt/qt_controls.h"
#include "gui/qt/qt_event_pump.h"
#include "gui/qt/qt_tray.h"
#include "lang/text/utf.h"
#include "tests/gui/program_run.h"

namespace rvk::gui {
namespace {

using testing::ProgramRun;

QRgb CentreOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixel(8, 8); }

TEST(QtTray, TheIconShowsTheWindowsIconAndTakesPicturesButNotOtherFiles) {
  ASSERT_NE(rvk_gui_module_open(), nullptr);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  const QString picture = folder.filePath(QStringLiteral("red.png"));
  ASSERT_TRUE(red.save(picture));
  const QString note = folder.filePath(QStringLiteral("note.txt"));
  QFile file(note);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();

  QtControlBackend controls;
  QtTrayIcon tray(controls);
  EXPECT_FALSE(tray.HasNotificationArea());  // offscreen
  const ControlHandle window = controls.CreateWindow();
  tray.Show(window, u"作業中");
  EXPECT_TRUE(tray.IsShown());
  EXPECT_EQ(tray.ToolTip(), QStringLiteral("作業中"));
  ASSERT_FALSE(tray.Icon().isNull());  // the runtime's own icon
  const QRgb own = CentreOf(tray.Icon());

  EXPECT_TRUE(tray.SetIconFile(picture.toStdU16String(), 0));
  EXPECT_EQ(CentreOf(tray.Icon()), qRgb(255, 0, 0));
  // Refused, and the icon stays: a file that is no picture, a missing one, an icon number a picture lacks.
  EXPECT_FALSE(tray.SetIconFile(note.toStdU16String(), 0));
  EXPECT_FALSE(tray.SetIconFile(folder.filePath(QStringLiteral("gone.ico")).toStdU16String(), 0));
  EXPECT_FALSE(tray.SetIconFile(picture.toStdU16String(), 1));
  EXPECT_EQ(CentreOf(tray.Icon()), qRgb(255, 0, 0));

  // Adding again shows the window's icon again.
  tray.Show(window, u"二度目");
  EXPECT_EQ(CentreOf(tray.Icon()), own);
  tray.Hide();
  EXPECT_FALSE(tray.IsShown());
  EXPECT_FALSE(tray.CanDeliverEvents());  // nothing to click without an area
  controls.Destroy(window);
}

TEST(QtTray, TheIconLeavesWithTheRunAndANewRunStartsWithoutTheLastRunsObjects) {
  ProgramRun run;
  run.Program(u"ウィンドウ2を作る\nボタン1を決定として作る\n「」をタスクトレイに追加\n");
  QPointer<QWidget> button = run.Widget(u"決定");
  QPointer<QWidget> window = run.Widget(u"ウィンドウ2");
  ASSERT_FALSE(button.isNull());
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(run.source.tray.IsShown());  // the end of the run took the icon away
  EXPECT_FALSE(run.engine.Objects().Tray().Exists());

  run.Program(u"決定の内容を表示\nウィンドウ2を使う\nその表示を表示\n");
  EXPECT_EQ(run.err.str(), "");
  // 決定 is no object any more, so the path is read as a variable; ウィンドウ2 is a new, hidden window.
  EXPECT_EQ(run.out.str(), text::ToUtf8(u"決定の内容\n0\n"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(button.isNull());
  EXPECT_TRUE(window.isNull());
}

TEST(QtTray, AClickOnTheIconRaisesTheWindowsClickEvents) {
  ProgramRun run;
  // Handed out with the first window and fired while the program waits; the left click's procedure closes the
  // window, which ends the wait.
  run.source.testEvents = {TestEvent{0, u"click", u"タスクトレイ", u"right", 1},
                           TestEvent{0, u"click", u"タスクトレイ", u"", 2}};
  run.Program(u"ラベル1を作る\n「」をタスクトレイに追加\n待機\n"
              u"手順は　を右クリック\n\t「右」と表示\n終わり\n"
              u"手順は　でマウスのボタンを上げる\n\t「上げた」と表示\n終わり\n"
              u"手順は　をクリック\n\t「左」と表示\n\tウィンドウ０を閉じる\n終わり\n");
  EXPECT_EQ(run.err.str(), "");
  EXPECT_EQ(run.out.str(), text::ToUtf8(u"右\n上げた\n左\n"));
  EXPECT_FALSE(run.source.tray.IsShown());  // its window closed
}

TEST(QtTray, WindowKindsSetTheirFlagsAndFixedWindowsStillTakeTheProgramsSize) {
  ProgramRun run;
  run.Program(u"固定ウィンドウ1を作る\n縁無しウィンドウ1を作る\nツールウィンドウ1を作る\n"
              u"固定ツールウィンドウ1を作る\nフルスクリーン1を作る\nウィンドウ2を常に手前に表示\n"
              u"固定ウィンドウ1の中の大きさは、「200,120」\n");
  EXPECT_EQ(run.err.str(), "");
  struct Case {
    const char16_t* name;
    Qt::WindowType type;
    bool frameless, fixed, maximise;
  } const cases[] = {
      {u"固定ウィンドウ1", Qt::Window, false, true, false},
      {u"縁無しウィンドウ1", Qt::Window, true, false, false},
      {u"ツールウィンドウ1", Qt::Tool, false, false, false},
      {u"固定ツールウィンドウ1", Qt::Tool, false, true, false},
      {u"フルスクリーン1", Qt::Window, true, false, false},
  };
  for (const Case& c : cases) {
    QWidget* window = run.Widget(c.name);
    ASSERT_NE(window, nullptr) << text::ToUtf8(c.name);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(window->windowType(), c.type) << text::ToUtf8(c.name);
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless) << text::ToUtf8(c.name);
    EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixed) << text::ToUtf8(c.name);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise) << text::ToUtf8(c.name);
  }
  EXPECT_TRUE(run.Widget(u"フルスクリーン1")->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(run.Widget(u"固定ウィンドウ1")->size(), QSize(200, 120));
  QWidget* onTop = run.Widget(u"ウィンドウ2");
  EXPECT_TRUE(onTop->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(onTop->isVisible());  // changing the flags did not leave it hidden
}

TEST(QtTray, AModalWindowBlocksTheOthersUntilItIsClosed) {
  ProgramRun run;
  // Stands in for the user: once the window is up, note which window blocks the others, and close it.
  QWidget* shown = nullptr;
  QWidget* modalSeen = nullptr;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* window = run.engine.ObjectsIfAny() != nullptr ? run.Widget(u"ウィンドウ2") : nullptr;
    if (window == nullptr || !window->isVisible()) return;
    shown = window;
    modalSeen = QApplication::activeModalWidget();
    user.stop();
    window->close();
  });
  user.start(0);
  run.Program(u"ラベル1を作る\nウィンドウ2を作る\nウィンドウ2をモーダルで表示\n「戻った」と表示\n");
  EXPECT_EQ(run.out.str(), text::ToUtf8(u"戻った\n"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(modalSeen, shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace rvk::gui
