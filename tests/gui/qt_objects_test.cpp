// The object system on real widgets (offscreen): a program's statements make, change and read controls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "tests/gui/program_run.h"

namespace rvk::gui {
namespace {

using testing::ProgramRun;

TEST(QtObjects, ButtonsAreMadeWhereTheLanguagePutsThem) {
  ProgramRun run;
  run.Program(u"ボタン0を作る\nボタン1をＯＫとして作る\n");
  auto* zero = qobject_cast<QPushButton*>(run.Widget(u"ボタン0"));
  auto* ok = qobject_cast<QPushButton*>(run.Widget(u"ok"));
  ASSERT_NE(zero, nullptr) << run.err.str();
  ASSERT_NE(ok, nullptr);
  // With no place given, the button takes this geometry.
  EXPECT_EQ(zero->geometry(), QRect(8, 8, 65, 25));  // the template's design place
  EXPECT_EQ(ok->text(), QStringLiteral("ボタン"));
  // A button made under a given name is put with its corner at the centre of its parent: half the
  // parent's width and height.
  EXPECT_EQ(ok->pos(), QPoint(ok->parentWidget()->width() / 2, ok->parentWidget()->height() / 2));
  EXPECT_TRUE(ok->parentWidget()->isVisible());  // the host window shows once something is in it
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtObjects, ATimerAloneLeavesTheHostWindowHidden) {
  ProgramRun run;
  run.Program(u"タイマー1を作る\n");
  const GuiObject* timer = run.engine.Objects().Peek(u"タイマー1");
  ASSERT_NE(timer, nullptr);
  const GuiObject* main = run.engine.Objects().Peek(u"ウィンドウ０");
  ASSERT_NE(main, nullptr);
  // ObjectOf turns the engine handle back into the widget behind the main window.
  EXPECT_FALSE(qobject_cast<QWidget*>(run.source.backend.ObjectOf(main->handle))->isVisible());
  EXPECT_FALSE(run.source.backend.CanDeliverEvents());  // interval 0: it does not run
}

TEST(QtObjects, PropertiesReachTheWidgets) {
  ProgramRun run;
  // The last statement names no object; it acts on the one named most recently.
  run.Program(
      u"テキスト1を作る\nテキスト1の内容は、「一行目」\nラベル1を作る\nラベル1の内容は、「見出し」\n"
      u"ラベル1の位置は、「5,6」\nテキスト1の入力ロックは、1\nその表示は、0\n");
  auto* edit = qobject_cast<QLineEdit*>(run.Widget(u"テキスト1"));
  auto* label = qobject_cast<QLabel*>(run.Widget(u"ラベル1"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("一行目"));
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->isHidden());  // その was テキスト1, the object last named
  EXPECT_EQ(label->text(), QStringLiteral("見出し"));
  EXPECT_EQ(label->pos(), QPoint(5, 6));
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtObjects, AClickRunsTheProcedureWithThisAsTheButton) {
  ProgramRun run;
  // The click procedure sets the text of この, which must be the button that was clicked.
  run.Program(u"ボタン3を作る\n手順は　ボタン3をクリック\n\tこの内容は、「押した」\n終わり\n");
  auto* button = qobject_cast<QPushButton*>(run.Widget(u"ボタン3"));
  ASSERT_NE(button, nullptr);
  // mouseClick delivers press and release at once, so the procedure has run before the text is
  // checked.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(button->text(), QStringLiteral("押した"));
}

}  // namespace
}  // namespace rvk::gui
