/*
 * Loads the GUI module with dlopen on demand and hands out its dialogs, event pump, control
 * backend, tray and printing. GuiModuleLoader::Load keeps its first outcome, the module or null
 * with a reason, so later calls give the same answer without retrying. LazyGuiDialogs turns a
 * failed load into DialogUnavailable, which FallbackDialogs catches. The event pump and the tray
 * use the module only once something else has loaded it, so they never start the GUI themselves.
 */
#include "runtime/gui_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "lang/text/utf.h"

namespace rvk::runtime {
namespace {

// The module is installed beside rvkrun; a copy found through the search path is only the fallback.
std::string ModulePath() {
  // The error_code overloads keep a missing /proc entry or file from throwing; the code just moves
  // on to the search-path name.
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = exe.parent_path() / gui::kGuiModuleFileName;
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  // A bare file name with no slash makes dlopen search the library path.
  return gui::kGuiModuleFileName;
}

Text LinkerError() {
  // dlerror returns null when no error is pending.
  const char* message = dlerror();
  return text::FromUtf8(message != nullptr ? message : "unknown error");
}

}  // namespace

GuiModuleLoader::GuiModuleLoader(std::string path) : path_(std::move(path)) {}

gui::GuiModule* GuiModuleLoader::Load() {
  if (tried_) return module_;
  // tried_ is set before any step that can fail, so a failed load is remembered and not attempted
  // again.
  tried_ = true;

  // The path comes from the constructor first, then from source_, then from the folder of the
  // executable.
  std::string path = path_;
  if (path.empty() && source_) path = source_();
  if (path.empty()) path = ModulePath();
  // Never closed: Qt cannot be unloaded while the process lives.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    reason_ = LinkerError();
    return nullptr;
  }
  auto* entry = reinterpret_cast<gui::GuiModuleEntry>(dlsym(handle, gui::kGuiModuleEntryName));
  if (entry == nullptr) {
    reason_ = LinkerError();
    return nullptr;
  }
  module_ = entry();
  // A null module means the module could not start. Its failure function, if exported and
  // non-empty, gives the reason; otherwise the reason is "no display".
  if (module_ == nullptr) {
    auto* failure = reinterpret_cast<gui::GuiModuleFailure>(dlsym(handle, gui::kGuiModuleFailureName));
    const char* why = failure != nullptr ? failure() : nullptr;
    reason_ = why != nullptr && *why != '\0' ? text::FromUtf8(why) : Text(u"no display");
  } else if (stopRequested_ != nullptr) {
    module_->SetStopCheck(stopRequested_);
  }
  return module_;
}

engine::Dialogs& LazyGuiDialogs::Loaded() {
  gui::GuiModule* module = loader_.Load();
  if (module == nullptr) throw engine::DialogUnavailable{loader_.FailureReason()};
  return module->GetDialogs();
}

int LazyGuiDialogs::MessageBox(const Text& message, int style, const Text& caption) {
  return Loaded().MessageBox(message, style, caption);
}

void LazyGuiDialogs::ShowMessage(const Text& message, int style, const Text& caption) {
  Loaded().ShowMessage(message, style, caption);
}

int LazyGuiDialogs::ErrorBox(const Text& message, int style, const Text& caption) {
  return Loaded().ErrorBox(message, style, caption);
}

std::optional<Text> LazyGuiDialogs::InputBox(const Text& prompt, const Text& caption, const Text& defaultText) {
  return Loaded().InputBox(prompt, caption, defaultText);
}

std::optional<Text> LazyGuiDialogs::ChooseFileToOpen(const Text& title, const Text& filter) {
  return Loaded().ChooseFileToOpen(title, filter);
}

std::optional<engine::CommonDialogAnswer> LazyGuiDialogs::ShowCommonDialog(
    const engine::CommonDialogRequest& request) {
  return Loaded().ShowCommonDialog(request);
}

void LazyGuiEventPump::ProcessPendingEvents() {
  // IsLoaded is checked first so that pumping events never triggers a load.
  if (loader_.IsLoaded()) loader_.Load()->GetEventPump().ProcessPendingEvents();
}

bool LazyGuiEventPump::CanDeliverEvents() const {
  return loader_.IsLoaded() && loader_.Load()->GetEventPump().CanDeliverEvents();
}

gui::ControlBackend* ModuleBackendSource::Backend() {
  if (!enabled_) return nullptr;
  gui::GuiModule* module = loader_.Load();
  return module != nullptr ? &module->GetControlBackend() : nullptr;
}

gui::TrayBackend* ModuleBackendSource::Tray() {
  // Only once Backend() has loaded the module: asking for the tray is no reason to start Qt.
  if (!enabled_ || !loader_.IsLoaded()) return nullptr;
  return &loader_.Load()->GetTray();
}

media::PrintBackend* ModuleBackendSource::Printing(Text& failure) {
  // When the GUI is disabled and not yet loaded, Qt is told to use its offscreen platform before
  // loading, so printing works without a display.
  if (!enabled_ && !loader_.IsLoaded()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gui::GuiModule* module = loader_.Load();
  if (module == nullptr) {
    failure = loader_.FailureReason();
    return nullptr;
  }
  return module->GetPrinting(failure);
}

Text ModuleBackendSource::FailureReason() {
  // In console mode this reason is given without asking the loader.
  if (!enabled_) return u"console mode";
  return loader_.FailureReason();
}

}  // namespace rvk::runtime
