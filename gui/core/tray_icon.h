// The program's one notification-area icon: its record (window, tip, icon text) and its balloons.
//
// The record is kept here, not in the toolkit, so that the properties read back the same on every desktop,
// including the offscreen platform and window managers without a notification area. Balloons go to the terminal
// when the boxes do (--dialogs=console), to the notification area when there is one, and otherwise to standard
// error as one line, so they are never lost and never wait.
#pragma once

#include <iosfwd>

#include "gui/core/tray_backend.h"
#include "lang/engine/dialogs.h"
#include "lang/text/text.h"

namespace rvk::gui {

// The pseudo-object that names the icon: タスクトレイの説明, タスクトレイに追加, タスクトレイを消す.
inline constexpr TextView kTrayWord = u"タスクトレイ";

// The text lengths of the notification record: tip, balloon title and balloon text, without the closing zero.
inline constexpr size_t kTrayTipLength = 127;
inline constexpr size_t kBalloonTitleLength = 63;
inline constexpr size_t kBalloonTextLength = 255;
inline constexpr int kBalloonTimeoutMs = 15000;

// The balloon icon of a 表示 style: `style` is the style phrase evaluated against the message-box style words.
// 警告 (48) gives the warning icon, 禁止 (16) the error icon, any other style (none given included) the
// information icon; a word that is no style gives none.
BalloonIcon BalloonIconOf(TextView stylePhrase, TextView style);

// `text` cut to at most `length` code units, never inside a surrogate pair.
Text CutToField(TextView text, size_t length);

struct Balloon {
  Text title;
  Text text;
  BalloonIcon icon = BalloonIcon::kNone;
};

class TrayIcon {
 public:
  explicit TrayIcon(std::ostream& warnings);

  // Null until the GUI module is loaded, and for backends without a tray.
  void SetBackend(TrayBackend* backend) { backend_ = backend; }

  bool Exists() const { return exists_; }
  ControlHandle Window() const { return window_; }

  // 追加: the icon of `window` with its caption as the tip. A second 追加 moves the one icon.
  void Add(ControlHandle window, const Text& caption);
  // 消す, the end of a run, and the closing of the icon's window. Nothing when there is no icon.
  void Remove();
  // A new run: no icon and an empty record.
  void Reset();

  void SetTip(const Text& tip);
  // The tip up to its first NUL, as the record gives it back.
  Text Tip() const;
  // `text` is what the program set (kept for reading back); `path` and `index` the icon it names.
  void SetIcon(const Text& text, const Text& path, int index);
  const Text& IconText() const { return iconText_; }

  // Without an icon nothing is shown.
  void ShowBalloon(engine::Dialogs& dialogs, const Text& text, BalloonIcon icon);
  // The last balloon shown, for tests and for the fallback line.
  const Balloon& LastBalloon() const { return lastBalloon_; }

 private:
  std::ostream& warnings_;
  TrayBackend* backend_ = nullptr;
  bool exists_ = false;
  ControlHandle window_ = 0;
  Text tip_;
  Text iconText_;
  Balloon lastBalloon_;
};

}  // namespace rvk::gui
