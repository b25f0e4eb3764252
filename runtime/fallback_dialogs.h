// GUI boxes that fall back to the terminal when the GUI cannot be had (no display, module missing), so a program
// started without a desktop still shows its messages instead of losing them.
#pragma once

#include <ostream>
#include <utility>

#include "lang/engine/dialogs.h"

namespace rvk::runtime {

// Every Dialogs call goes through Use, which tries the primary boxes and, once they throw
// DialogUnavailable, uses the fallback for that call and for every later one.
class FallbackDialogs final : public engine::Dialogs {
 public:
  // Only a pointer and references are kept: primary, fallback and the warnings stream must outlive
  // this object.
  FallbackDialogs(engine::Dialogs& primary, engine::Dialogs& fallback, std::ostream& warnings)
      : primary_(&primary), fallback_(fallback), warnings_(warnings) {}

  int MessageBox(const Text& message, int style, const Text& caption) override {
    return Use([&](engine::Dialogs& d) { return d.MessageBox(message, style, caption); });
  }
  void ShowMessage(const Text& message, int style, const Text& caption) override {
    // The lambda returns 0 so that Use has a value type to deduce for this void call.
    Use([&](engine::Dialogs& d) { d.ShowMessage(message, style, caption); return 0; });
  }
  int ErrorBox(const Text& message, int style, const Text& caption) override {
    return Use([&](engine::Dialogs& d) { return d.ErrorBox(message, style, caption); });
  }
  int ShowErrorReport(const engine::ErrorReport& report, int style, const Text& caption) override {
    return Use([&](engine::Dialogs& d) { return d.ShowErrorReport(report, style, caption); });
  }
  std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) override {
    return Use([&](engine::Dialogs& d) { return d.InputBox(prompt, caption, defaultText); });
  }
  std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) override {
    return Use([&](engine::Dialogs& d) { return d.ChooseFileToOpen(title, filter); });
  }
  std::optional<engine::CommonDialogAnswer> ShowCommonDialog(const engine::CommonDialogRequest& request) override {
    return Use([&](engine::Dialogs& d) { return d.ShowCommonDialog(request); });
  }

 private:
  template <class Call>
  auto Use(Call call) -> decltype(call(std::declval<engine::Dialogs&>())) {
    if (primary_) {
      try {
        return call(*primary_);
      } catch (const engine::DialogUnavailable& unavailable) {
        WarnOnce(unavailable.reason);
      }
    }
    return call(fallback_);
  }
  void WarnOnce(const Text& reason);

  // Becomes null after the first failure and is never set again, so the warning is written only
  // once.
  engine::Dialogs* primary_;
  engine::Dialogs& fallback_;
  std::ostream& warnings_;
};

}  // namespace rvk::runtime
