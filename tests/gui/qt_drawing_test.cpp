// Drawing on real widgets (offscreen): the surfaces' pixels, the turtle's picture, pictures saved in every
// format and read back, window outlines, and what a window's picture shows when it is painted.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "gui/qt/qt_control_widget.h"
#include "lang/text/utf.h"
#include "media/drawing_backend.h"
#include "media/heading_pictures.h"
#include "media/qt/qt_surface.h"
#include "tests/gui/program_run.h"

namespace rvk::gui {
namespace {

using testing::ProgramRun;

// Looks the object up by name and returns its current picture; a missing object or a handle with
// no picture gives an empty image, which later comparisons then fail against.
media::PixelImage PictureOf(ProgramRun& run, const char16_t* name) {
  const GuiObject* object = run.engine.Objects().Peek(name);
  EXPECT_NE(object, nullptr);
  if (object == nullptr) return {};
  return run.source.backend.Drawing()->PictureOf(object->handle).value_or(media::PixelImage{});
}

TEST(QtDrawing, TheTurtleShowsThePictureOfItsHeading) {
  const struct {
    const char16_t* turn;
    int bearing;
  } cases[] = {{u"", 0}, {u"右へ　90\n", 90}, {u"左へ　90\n", 270}, {u"左へ　10\n", 0}, {u"右へ　450\n", 90}};
  for (const auto& c : cases) {
    ProgramRun run;
    // A fresh run per case, so the turns never add up across cases.
    run.Program(u"出て\n" + Text(c.turn));
    EXPECT_EQ(PictureOf(run, u"カメ"), media::HeadingPicture(c.bearing)) << text::ToUtf8(c.turn);
  }
}

TEST(QtDrawing, TheShapeSettingLoadsAPictureAndComesBack) {
  QTemporaryDir folder;
  // 8 pixels wide, which no heading picture is expected to be, so the width tells the loaded file
  // apart.
  QImage square(8, 6, QImage::Format_RGB32);
  square.fill(Qt::blue);
  const QString file = folder.filePath(QStringLiteral("q.bmp"));
  ASSERT_TRUE(square.save(file));
  ProgramRun run;
  run.Program(u"形は、「" + FromQt(file) + u"」\n右へ　90\n");
  const media::PixelImage loaded = PictureOf(run, u"カメ");
  EXPECT_EQ(loaded.width, 8);  // the picture stays: the shape no longer follows the heading
  // Setting the shape back brings the heading pictures back, at the 90 degrees turned earlier.
  run.More(u"形は、「かめ」\n");
  EXPECT_EQ(PictureOf(run, u"カメ"), media::HeadingPicture(90));
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtDrawing, AWindowPaintsItsDrawingUnderItsControls) {
  ProgramRun run;
  // A red line along y=10 from x 10 to 60, with the button put at 100,100, away from the line.
  run.Program(u"色は、赤\n「10,10」から「60,10」で線\nボタン1を作る\nボタン1の位置は、「100,100」\n");
  QWidget* window = run.Widget(u"ウィンドウ０");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());  // drawing on the main window brings it onto the screen
  const QImage shown = window->grab().toImage();
  // (30,10) lies on the line; the row below it must still show the white background.
  EXPECT_EQ(shown.pixelColor(30, 10), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(30, 11), QColor(Qt::white));
}

TEST(QtDrawing, ADrawingSurvivesTheWindowGrowingAndShrinking) {
  ProgramRun run;
  // The point at 300,200 lies outside the 100x100 size in between, so it survives only if
  // shrinking keeps the drawing.
  run.Program(u"色は、青\n「300,200」で点\nウィンドウ０の大きさは、「100,100」\nウィンドウ０の大きさは、「500,400」\n");
  const media::PixelImage picture = PictureOf(run, u"ウィンドウ０");
  // At(300, 200) needs the picture to be wider than 300.
  ASSERT_GT(picture.width, 300);
  EXPECT_EQ(picture.At(300, 200), 0xFF0000FFu);
  EXPECT_EQ(picture.At(450, 350), 0xFFFFFFFFu);  // new room has the background colour
}

TEST(QtDrawing, PicturesRoundTripThroughEverySavedFormat) {
  QTemporaryDir folder;
  // Ends in a slash so file names can be appended directly.
  const Text base = FromQt(folder.path()) + u"/";
  ProgramRun run;
  // A 30x20 picture in picture box 1 holding a diagonal line and a circle in one colour, the same
  // content for every format.
  run.Program(u"ピクチャー1を作る\nピクチャー1の大きさは、「30,20」\n場所は、ピクチャー1\n色は、「&h123456」\n"
              u"「0,0」から「29,19」で線\n「5,0」で「20,10」から円\n");
  const media::PixelImage drawn = PictureOf(run, u"ピクチャー1");
  for (const char16_t* extension : {u"png", u"bmp", u"jpg"}) {
    SCOPED_TRACE(text::ToUtf8(extension));
    const Text file = base + u"絵." + extension;
    // Saves picture 1 in the format its extension names, then loads that file into a newly made
    // picture 2.
    run.More(u"ピクチャー1を「" + file + u"」へ保存\nピクチャー2を作る\nピクチャー2の絵は、「" + file + u"」\n");
    const media::PixelImage read = PictureOf(run, u"ピクチャー2");
    ASSERT_EQ(read.width, drawn.width);
    ASSERT_EQ(read.height, drawn.height);
    // The largest difference over the three low bytes of each pixel, in steps of 8 bits; the top
    // byte is not compared.
    int largest = 0;
    for (size_t i = 0; i < read.pixels.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        largest = std::max(largest, std::abs(static_cast<int>((read.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((drawn.pixels[i] >> shift) & 0xFF)));
      }
    }
    // Lossless formats give the pixels back exactly; JPEG comes close.
    EXPECT_LE(largest, std::u16string_view(extension) == u"jpg" ? 96 : 0);
  }
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtDrawing, JpegSettingsReachTheFile) {
  QTemporaryDir folder;
  const Text base = FromQt(folder.path()) + u"/";
  ProgramRun run;
  // A gradient so the JPEG data depends on quality; three files are saved: before any setting,
  // after setting the compression rate to 50, and after turning progressive on.
  run.Program(u"ピクチャー1を作る\nピクチャー1の大きさは、「64,64」\nピクチャー1を黒で白から斜め左上へグラデーション\n"
              u"ピクチャー1を「" + base + u"zero.jpg」へ保存\nJPEG圧縮率は、50\nピクチャー1を「" + base +
              u"fifty.jpg」へ保存\nJPEGプログレッシブは、1\nピクチャー1を「" + base + u"progressive.jpg」へ保存\n");
  // Reads the whole file; one that cannot be opened fails the check and yields empty bytes.
  auto bytes = [&](const char* name) {
    QFile file(folder.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
  };
  EXPECT_EQ(bytes("zero.jpg"), bytes("fifty.jpg"));  // quality 0 saves with 50
  const QByteArray progressive = bytes("progressive.jpg");
  EXPECT_TRUE(progressive.contains(QByteArray("\xFF\xC2", 2)));  // a progressive frame
  // The plain file at the same quality lacks that marker, so the progressive setting is what put
  // it there.
  EXPECT_FALSE(bytes("fifty.jpg").contains(QByteArray("\xFF\xC2", 2)));
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtDrawing, PicturesGoThroughTheClipboard) {
  ProgramRun run;
  // Copies the region from 0,0 to 5,8 of a 10x8 gradient through the clipboard into a new picture
  // 2.
  run.Program(u"ピクチャー1を作る\nピクチャー1の大きさは、「10,8」\nピクチャー1を赤で青から横へグラデーション\n"
              u"「ピクチャー1の0,0から5,8」を「クリップボード」へ画像コピー\nピクチャー2を作る\n"
              u"「クリップボード」を「ピクチャー2」へ画像コピー\n");
  const media::PixelImage copied = PictureOf(run, u"ピクチャー2");
  ASSERT_EQ(copied.width, 5);  // a picture box that follows its picture takes the copied part's size
  EXPECT_EQ(copied.height, 8);
  EXPECT_EQ(copied.At(0, 0), 0xFFFF0000u);
  // The last pixel of the copied region matches the source's pixel at the same place, so the copy
  // is not scaled.
  EXPECT_EQ(copied.At(4, 7), PictureOf(run, u"ピクチャー1").At(4, 7));
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtDrawing, AWindowCutToItsPicture) {
  ProgramRun run;
  // A 120x100 window with a filled black rectangle; setting the shape to 1 cuts the window down to
  // what is drawn.
  run.Program(u"ウィンドウ２を作る\nウィンドウ２の大きさは、「120,100」\n色は、黒\n「10,10」で「20,5」から塗りつぶして四角形\n"
              u"ウィンドウ２の変形は、1\n");
  QWidget* window = run.Widget(u"ウィンドウ２");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mask(), QRegion(20, 5, 11, 11));  // the box's corners are both inside it
  run.More(u"ウィンドウ２の変形は、0\n");
  // Setting the shape back to 0 removes the cut entirely.
  EXPECT_TRUE(window->mask().isEmpty());
  EXPECT_EQ(run.err.str(), "");
}

TEST(QtDrawing, WindowFontsAreForDrawingOnly) {
  ProgramRun run;
  // Sets the main window's font size to 30 and its font name after the button already exists.
  run.Program(u"ボタン1を作る\nウィンドウ０のフォントサイズは、30\nウィンドウ０のフォント名は、「Serif」\n");
  QWidget* button = run.Widget(u"ボタン1");
  ASSERT_NE(button, nullptr);
  EXPECT_LT(button->font().pointSizeF(), 20);  // the controls keep their own font
  Text size, name;
  // Both settings read back as text, unchanged, through the object system.
  ASSERT_TRUE(run.engine.Objects().TryGetProperty(u"ウィンドウ０のフォントサイズ", u"", size));
  ASSERT_TRUE(run.engine.Objects().TryGetProperty(u"ウィンドウ０のフォント名", u"", name));
  EXPECT_EQ(size, u"30");
  EXPECT_EQ(name, u"Serif");
}

}  // namespace
}  // namespace rvk::gui
