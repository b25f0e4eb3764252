// The window's own properties on a real window (offscreen): state, opacity, staying on top, the caption buttons
// and the icon reach Qt, not only the values read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "lang/text/utf.h"
#include "tests/gui/program_run.h"

namespace rvk::gui {
namespace {

using testing::ProgramRun;

// Runs one program that creates a second window and sets its state, opacity and topmost
// properties, then checks the QWidget itself rather than values read back through the language.
TEST(QtWindowProperties, StateOpacityAndTopmostReachTheWindow) {
  ProgramRun run;
  run.Program(u"ウィンドウ2を作る\nウィンドウ2の状態は、「最大化」\nウィンドウ2の透明度は、50\n"
              u"ウィンドウ2の最前面は、1\n");
  QWidget* window = run.Widget(u"ウィンドウ2");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isMaximized());
  // The 0.002 tolerance is under half of 1/255 (about 0.0039), so it accepts 128/255 but rejects
  // 127/255 or 129/255.
  EXPECT_NEAR(window->windowOpacity(), 128 / 255.0, 0.002);  // 255 − 50 ÷ 100 × 255, rounded
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // More continues the same run, so the widget pointer taken above must still be the same window;
  // each property is set back to its default.
  run.More(u"ウィンドウ2の状態は、「標準」\nウィンドウ2の透明度は、0\nウィンドウ2の最前面は、0\n");
  EXPECT_FALSE(window->isMaximized());
  // Opacity 0 in the program means no transparency: 255 − 0 gives a fully opaque 1.0 exactly.
  EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Neither program may have produced any error output.
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtWindowProperties, CaptionButtonsSwitchTheirHintsOnly) {
  // Each case names a caption property, the Qt hint it drives, and whether the close button hint
  // should survive that property being switched off.
  const struct {
    const char16_t* property;
    Qt::WindowType hint;
    bool closeStays;  // Qt shows no caption button without a system menu
  } cases[] = {
      {u"最小化ボタン", Qt::WindowMinimizeButtonHint, true},
      {u"最大化ボタン", Qt::WindowMaximizeButtonHint, true},
      {u"システムメニュー", Qt::WindowSystemMenuHint, false},
  };
  // A fresh ProgramRun per case, so flags changed by one case never carry into the next.
  for (const auto& c : cases) {
    // Failures inside the loop are labelled with the property name, converted to UTF-8 for gtest.
    SCOPED_TRACE(text::ToUtf8(c.property));
    ProgramRun run;
    // The window is shown before the change so the visibility check below has something to lose.
    run.Program(u"ウィンドウ2を作る\nウィンドウ2を表示\nウィンドウ2の" + Text(c.property) + u"は、0\n");
    QWidget* window = run.Widget(u"ウィンドウ2");
    ASSERT_NE(window, nullptr);
    const Qt::WindowFlags off = window->windowFlags();
    // Switching one button off must also set CustomizeWindowHint, without which Qt ignores the
    // individual button hints.
    EXPECT_TRUE(off.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(off.testFlag(c.hint));
    EXPECT_EQ(off.testFlag(Qt::WindowCloseButtonHint), c.closeStays);
    EXPECT_TRUE(window->isVisible());  // a shown window comes back after the change
    // Turning the property back on must restore its hint and, in the system menu case too, the
    // close button hint.
    run.More(u"ウィンドウ2の" + Text(c.property) + u"は、1\n");
    EXPECT_TRUE(window->windowFlags().testFlag(c.hint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(run.err.str(), "");
  }
}

// Writes a real 16×16 red PNG, sets it as the icon, then clears the icon with an empty text.
TEST(QtWindowProperties, AnIconFileBecomesTheWindowIconAndAnEmptyTextRemovesIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("mark.png"));
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  // ASSERT stops the test if the picture could not be written, since every later check depends on
  // it.
  ASSERT_TRUE(image.save(file));
  ProgramRun run;
  // The path goes into the program inside the quote brackets as UTF-16, so non-ASCII temporary
  // folders survive.
  run.Program(u"ウィンドウ2を作る\nウィンドウ2のアイコンは、「" + file.toStdU16String() + u"」\n");
  QWidget* window = run.Widget(u"ウィンドウ2");
  ASSERT_NE(window, nullptr);
  // The centre pixel (8, 8) of the icon rendered at its own size must be the red the file was
  // filled with.
  EXPECT_EQ(window->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  run.More(u"ウィンドウ2のアイコンは、「」\n");
  // After the empty text the centre pixel is no longer red, so the icon really left the window.
  EXPECT_NE(window->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(run.err.str(), "");
}

}  // namespace
}  // namespace rvk::gui
