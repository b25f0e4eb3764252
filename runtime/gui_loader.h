// Loads the Qt GUI module (librvkgui.so) the first time a program needs a box, so that console programs never
// load the toolkit.
//
// One GuiModuleLoader is shared by LazyGuiDialogs and LazyGuiEventPump. The dialogs load the module when a box is
// first asked for; the event pump never loads it (pumping events is no reason to start Qt) and does nothing until
// something else has. Nothing here includes Qt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui_module.h"
#include "lang/engine/dialogs.h"
#include "lang/engine/event_pump.h"
#include "lang/text/text.h"

namespace rvk::runtime {

class GuiModuleLoader {
 public:
  // `path` names the module file. Empty: librvkgui.so beside the running executable, else wherever the dynamic
  // linker finds it.
  explicit GuiModuleLoader(std::string path = {});
  // Asked for the module's path before the default places are tried (a packaged program extracts the module it
  // carries); an empty answer means the default places.
  void SetModuleSource(std::function<std::string()> source) { source_ = std::move(source); }

  // The module, loaded on the first call. Null when it cannot be loaded or no display can be opened; the first
  // answer stands for the rest of the run.
  gui::GuiModule* Load();
  bool IsLoaded() const { return module_ != nullptr; }
  // Handed to the module when it loads: boxes close as cancelled when it says stop.
  void SetStopCheck(bool (*stopRequested)()) { stopRequested_ = stopRequested; }
  // Why Load returned null: the dynamic linker's message, or "no display".
  const Text& FailureReason() const { return reason_; }

 private:
  std::string path_;
  std::function<std::string()> source_;
  bool tried_ = false;
  gui::GuiModule* module_ = nullptr;
  bool (*stopRequested_)() = nullptr;
  Text reason_;
};

// Throws engine::DialogUnavailable with the loader's reason when the module cannot be had.
class LazyGuiDialogs final : public engine::Dialogs {
 public:
  explicit LazyGuiDialogs(GuiModuleLoader& loader) : loader_(loader) {}

  int MessageBox(const Text& message, int style, const Text& caption) override;
  void ShowMessage(const Text& message, int style, const Text& caption) override;
  int ErrorBox(const Text& message, int style, const Text& caption) override;
  std::optional<Text> InputBox(const Text& prompt, const Text& caption, const Text& defaultText) override;
  std::optional<Text> ChooseFileToOpen(const Text& title, const Text& filter) override;
  std::optional<engine::CommonDialogAnswer> ShowCommonDialog(const engine::CommonDialogRequest& request) override;

 private:
  engine::Dialogs& Loaded();

  GuiModuleLoader& loader_;
};

class LazyGuiEventPump final : public engine::EventPump {
 public:
  explicit LazyGuiEventPump(GuiModuleLoader& loader) : loader_(loader) {}
  void ProcessPendingEvents() override;
  // Nothing can send events before something has loaded the module.
  bool CanDeliverEvents() const override;

 private:
  GuiModuleLoader& loader_;
};

// Hands the object system the module's widgets. Disabled (console mode) it refuses with a reason the user can act
// on instead of loading the toolkit.
class ModuleBackendSource final : public gui::BackendSource {
 public:
  ModuleBackendSource(GuiModuleLoader& loader, bool enabled, std::vector<gui::TestEvent> testEvents = {})
      : loader_(loader), enabled_(enabled), testEvents_(std::move(testEvents)) {}
  gui::ControlBackend* Backend() override;
  Text FailureReason() override;
  std::vector<gui::TestEvent> TakeTestEvents() override { return std::move(testEvents_); }
  gui::TrayBackend* Tray() override;
  // Printing needs the module but no display: in console mode it is loaded to draw offscreen.
  media::PrintBackend* Printing(Text& failure);

 private:
  GuiModuleLoader& loader_;
  bool enabled_;
  std::vector<gui::TestEvent> testEvents_;
};

}  // namespace rvk::runtime
