// The tray icon's record and where its balloons go, on a recording backend: the notification area when there is
// one, the terminal when the boxes are there, one line on standard error otherwise, nothing without an icon.
#include <gtest/gtest.h>

#include <sstream>

#include "gui/core/test_events.h"
#include "gui/core/tray_icon.h"
#include "lang/engine/console_dialogs.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

std::string U8(TextView text) { return text::ToUtf8(text); }

class RecordingTray final : public TrayBackend {
 public:
  void SetEvents(TrayEvents*) override {}
  bool HasNotificationArea() override { return area; }
  void Show(ControlHandle window, const Text& tip) override {
    shownFor = window;
    this->tip = tip;
  }
  void Hide() override { shownFor = 0; }
  void SetTip(const Text& tip) override { this->tip = tip; }
  bool SetIconFile(const Text& path, int index) override {
    iconPath = path;
    iconIndex = index;
    return false;
  }
  void ShowBalloon(const Text& title, const Text& text, BalloonIcon icon, int timeoutMs) override {
    balloons.push_back({title, text, icon});
    lastTimeout = timeoutMs;
  }
  bool CanDeliverEvents() override { return false; }
  void ScheduleTestEvents(std::vector<TestEvent>) override {}

  bool area = true;
  ControlHandle shownFor = 0;
  Text tip, iconPath;
  int iconIndex = -1, lastTimeout = 0;
  std::vector<Balloon> balloons;
};

// Boxes on the screen: they leave balloons to the icon.
class ScreenDialogs final : public engine::Dialogs {
 public:
  int MessageBox(const Text&, int, const Text&) override { return engine::kOk; }
  int ErrorBox(const Text&, int, const Text&) override { return engine::kOk; }
  std::optional<Text> InputBox(const Text&, const Text&, const Text&) override { return std::nullopt; }
  std::optional<Text> ChooseFileToOpen(const Text&, const Text&) override { return std::nullopt; }
};

struct Tray {
  Tray() : icon(warnings) { icon.SetBackend(&backend); }
  std::ostringstream warnings;
  RecordingTray backend;
  TrayIcon icon;
  ScreenDialogs screen;
};

TEST(TrayIcon, BalloonIconsFollowTheStyle) {
  struct Case {
    TextView phrase;  // as written
    TextView value;   // evaluated against the style words
    BalloonIcon icon;
  } const cases[] = {
      {u"警告", u"48", BalloonIcon::kWarning},
      {u"禁止", u"16", BalloonIcon::kError},
      {u"情報", u"64", BalloonIcon::kInformation},
      {u"質問", u"32", BalloonIcon::kInformation},
      {u"警告＋はいといいえ", u"52", BalloonIcon::kInformation},  // only 48 itself is the warning
      {u"４８", u"４８", BalloonIcon::kWarning},
      {u"", u"", BalloonIcon::kInformation},                       // no style given
      {u"でたらめ", u"でたらめ", BalloonIcon::kNone},               // no style word: no icon
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BalloonIconOf(c.phrase, c.value), c.icon) << U8(c.phrase);
  }
}

TEST(TrayIcon, FieldsAreCutWithoutSplittingASurrogatePair) {
  EXPECT_EQ(U8(CutToField(u"abc", 5)), "abc");
  EXPECT_EQ(U8(CutToField(u"abcdef", 3)), "abc");
  EXPECT_EQ(U8(CutToField(u"ab\U0001F600", 3)), "ab");  // the pair would be cut: both halves go
  EXPECT_EQ(U8(CutToField(u"ab\U0001F600", 4)), U8(u"ab\U0001F600"));
}

TEST(TrayIcon, TheRecordKeepsTipAndIconTextAndReadsTheTipUpToItsFirstNul) {
  Tray tray;
  tray.icon.SetTip(u"追加の前");
  tray.icon.Add(7, u"窓の名前");
  EXPECT_TRUE(tray.icon.Exists());
  EXPECT_EQ(tray.backend.shownFor, 7u);
  EXPECT_EQ(U8(tray.icon.Tip()), U8(u"窓の名前"));  // adding takes the window's caption
  tray.icon.SetTip(Text(u"前") + u'\0' + u"後");
  EXPECT_EQ(U8(tray.icon.Tip()), U8(u"前"));
  EXPECT_EQ(U8(tray.backend.tip), U8(u"前"));
  tray.icon.SetTip(Text(300, u'あ'));
  EXPECT_EQ(tray.icon.Tip().size(), kTrayTipLength);
  tray.icon.SetIcon(u"a.ico,1", u"a.ico", 1);
  EXPECT_EQ(U8(tray.icon.IconText()), "a.ico,1");  // remembered even when the file gives no icon
  EXPECT_EQ(tray.backend.iconIndex, 1);
  tray.icon.Remove();
  EXPECT_FALSE(tray.icon.Exists());
  EXPECT_EQ(tray.backend.shownFor, 0u);
  tray.icon.Reset();
  EXPECT_EQ(U8(tray.icon.Tip()), "");
  EXPECT_EQ(U8(tray.icon.IconText()), "");
}

TEST(TrayIcon, BalloonsGoToTheAreaTheTerminalOrStandardErrorAndNeverWithoutAnIcon) {
  Tray tray;
  tray.icon.ShowBalloon(tray.screen, u"アイコンなし", BalloonIcon::kWarning);
  EXPECT_TRUE(tray.backend.balloons.empty());
  EXPECT_EQ(tray.warnings.str(), "");

  tray.icon.Add(1, u"題");
  tray.icon.ShowBalloon(tray.screen, Text(300, u'x'), BalloonIcon::kWarning);
  ASSERT_EQ(tray.backend.balloons.size(), 1u);
  EXPECT_EQ(U8(tray.backend.balloons[0].title), U8(u"題"));
  EXPECT_EQ(tray.backend.balloons[0].text.size(), kBalloonTextLength);
  EXPECT_EQ(tray.backend.balloons[0].icon, BalloonIcon::kWarning);
  EXPECT_EQ(tray.backend.lastTimeout, kBalloonTimeoutMs);

  // Boxes on the terminal: the balloon is printed there, as a message is.
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs console(in, out, err);
  tray.icon.ShowBalloon(console, u"一行目\r\n二行目", BalloonIcon::kError);
  EXPECT_EQ(out.str(), U8(u"一行目\n二行目\n"));
  EXPECT_EQ(tray.backend.balloons.size(), 1u);

  // No notification area: one line on standard error.
  tray.backend.area = false;
  tray.icon.ShowBalloon(tray.screen, u"一行目\r\n二行目", BalloonIcon::kNone);
  EXPECT_EQ(tray.warnings.str(), U8(u"rvkrun: no notification area; balloon (no icon) 題: 一行目 二行目\n"));
  EXPECT_EQ(tray.backend.balloons.size(), 1u);
}

TEST(TrayIcon, TestEventsOnTheTrayTakeOnlyItsClicks) {
  std::string error;
  const std::vector<TestEvent> events =
      ParseTestEvents(u"10 click タスクトレイ\n20 click タスクトレイ right\n30 click タスクトレイ double\n", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(U8(events[1].argument), "right");
  for (TextView bad : {u"10 key タスクトレイ A", u"10 click タスクトレイ middle", u"10 close タスクトレイ"}) {
    error.clear();
    EXPECT_TRUE(ParseTestEvents(bad, error).empty()) << U8(bad);
    EXPECT_NE(error, "") << U8(bad);
  }
}

}  // namespace
}  // namespace rvk::gui
