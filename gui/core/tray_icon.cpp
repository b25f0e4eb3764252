/*
 * Keeps the record of the program's one notification-area icon (whether it exists, its window,
 * tip, icon text and last balloon) and passes each change on to the TrayBackend when one is set.
 * Properties read back from this record, not from the toolkit. Tip and balloon texts are cut to
 * their field lengths with CutToField. A balloon is shown only while the icon exists, and goes to
 * the first of the dialogs' notification, the backend's notification area or one line on the
 * warnings stream that takes it.
 */
#include "gui/core/tray_icon.h"

#include <ostream>

#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

// Used only in the fallback warning line; kNone and any value outside the enum read "no icon".
const char* IconWord(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::kInformation: return "information";
    case BalloonIcon::kWarning: return "warning";
    case BalloonIcon::kError: return "error";
    default: return "no icon";
  }
}

// One line on the terminal: each line break (CR LF, CR or LF) becomes a space.
std::string OneLine(const Text& text) {
  std::string line;
  for (const char c : text::ToUtf8(text)) {
    // A CR has already become a space, so the LF after it finds a trailing space and is dropped:
    // "a\r\nb" gives "a b". UTF-8 bytes of other characters never equal CR or LF, so they pass
    // through unchanged.
    if (c == '\n' && !line.empty() && line.back() == ' ') continue;  // the LF of a CR LF
    line += c == '\r' || c == '\n' ? ' ' : c;
  }
  return line;
}

}  // namespace

BalloonIcon BalloonIconOf(TextView stylePhrase, TextView style) {
  // An empty phrase gives information. A phrase whose evaluated style is not a number gives no
  // icon. Any other number gives information.
  if (reader::TrimSpaces(stylePhrase).empty()) return BalloonIcon::kInformation;
  if (!engine::IsNumericText(style)) return BalloonIcon::kNone;
  const double number = engine::ToNumber(style);
  if (number == static_cast<double>(engine::kWarningIcon)) return BalloonIcon::kWarning;
  if (number == static_cast<double>(engine::kStopIcon)) return BalloonIcon::kError;
  return BalloonIcon::kInformation;
}

Text CutToField(TextView text, size_t length) {
  if (text.size() <= length) return Text(text);
  size_t end = length;
  // When the cut would end just after a high surrogate, step back one unit so the whole pair is
  // dropped. For example, with length 127 and text[126] a high surrogate, 126 units are kept.
  if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return Text(text.substr(0, end));
}

TrayIcon::TrayIcon(std::ostream& warnings) : warnings_(warnings) {}

void TrayIcon::Add(ControlHandle window, const Text& caption) {
  exists_ = true;
  window_ = window;
  tip_ = CutToField(caption, kTrayTipLength);
  // The icon is the window's own again; a text set for an earlier icon no longer describes it.
  iconText_.clear();
  if (backend_ != nullptr) backend_->Show(window, Tip());
}

void TrayIcon::Remove() {
  if (!exists_) return;
  exists_ = false;
  window_ = 0;
  if (backend_ != nullptr) backend_->Hide();
}

void TrayIcon::Reset() {
  Remove();
  tip_.clear();
  iconText_.clear();
  lastBalloon_ = {};
}

void TrayIcon::SetTip(const Text& tip) {
  tip_ = CutToField(tip, kTrayTipLength);
  if (exists_ && backend_ != nullptr) backend_->SetTip(Tip());
}

// With no NUL, find returns npos and substr keeps the whole tip.
Text TrayIcon::Tip() const { return tip_.substr(0, tip_.find(u'\0')); }

void TrayIcon::SetIcon(const Text& text, const Text& path, int index) {
  // The text is kept even when SetIconFile finds no icon, so it reads back as set.
  iconText_ = text;
  // A file without an icon leaves the icon as it was, without a message.
  if (backend_ != nullptr) backend_->SetIconFile(path, index);
}

void TrayIcon::ShowBalloon(engine::Dialogs& dialogs, const Text& text, BalloonIcon icon) {
  if (!exists_) return;
  // The balloon's title is the icon's tip.
  lastBalloon_ = {CutToField(Tip(), kBalloonTitleLength), CutToField(text, kBalloonTextLength), icon};
  const Balloon& balloon = lastBalloon_;
  // A true result means the dialogs showed the balloon themselves (console dialogs), so the tray
  // is not used.
  if (dialogs.ShowNotification(balloon.title, balloon.text, static_cast<int>(icon))) return;
  if (backend_ != nullptr && backend_->HasNotificationArea()) {
    backend_->ShowBalloon(balloon.title, balloon.text, icon, kBalloonTimeoutMs);
    return;
  }
  warnings_ << "rvkrun: no notification area; balloon (" << IconWord(icon) << ") " << OneLine(balloon.title)
            << ": " << OneLine(balloon.text) << "\n";
  // Flushed at once so the line is not held back in the buffer.
  warnings_.flush();
}

}  // namespace rvk::gui
