// The module's entry: creates the QApplication on the first call and hands out the Qt dialogs and event pump.
#include "gui/gui_module.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "gui/qt/qt_controls.h"
#include "gui/qt/qt_dialogs.h"
#include "gui/qt/qt_event_pump.h"
#include "gui/qt/qt_tray.h"
#include "gui/qt/runtime_icon.h"
#include "media/printing/print_backend.h"
#include "platform/modules.h"

// Exported even when the build hides symbols by default: the runtime finds the module only through this name.
#define RVK_GUI_EXPORT __attribute__((visibility("default")))

namespace rvk::gui {
namespace {

class QtGuiModule final : public GuiModule {
 public:
  engine::Dialogs& GetDialogs() override { return dialogs_; }
  engine::EventPump& GetEventPump() override { return pump_; }
  ControlBackend& GetControlBackend() override { return controls_; }
  TrayBackend& GetTray() override { return tray_; }
  void SetStopCheck(bool (*stopRequested)()) override { dialogs_.SetStopCheck(stopRequested); }
  media::PrintBackend* GetPrinting(Text& failure) override {
    // The print module links Qt's print support, which programs that never print do not load.
    static media::PrintModuleEntry entry = nullptr;
    static Text loadFailure;
    if (!entry && loadFailure.empty()) {
      entry = reinterpret_cast<media::PrintModuleEntry>(
          platform::OpenModuleEntry(media::kPrintModuleFileName, media::kPrintModuleEntryName, loadFailure));
    }
    failure = loadFailure;
    if (!entry) return nullptr;
    if (!printing_) printing_ = entry(&widgets_);
    return printing_;
  }
  uint64_t NativeWindowOf(ControlHandle control) override {
    QWidget* widget = controls_.WidgetForPrinting(control);
    if (widget == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen")) return 0;
    widget->setAttribute(Qt::WA_NativeWindow);
    return static_cast<uint64_t>(widget->winId());
  }

 private:
  class Widgets final : public media::PrintWidgets {
   public:
    explicit Widgets(QtControlBackend& controls) : controls_(controls) {}
    void* WidgetOf(ControlHandle control) override { return controls_.WidgetForPrinting(control); }

   private:
    QtControlBackend& controls_;
  };

  QtDialogs dialogs_;
  QtControlBackend controls_;
  QtTrayIcon tray_{controls_};
  QtEventPump pump_{controls_, tray_};
  Widgets widgets_{controls_};
  media::PrintBackend* printing_ = nullptr;
};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether the X server named by DISPLAY answers, asked through libxcb (which Qt's xcb platform loads anyway).
// True when libxcb is missing: Qt's own attempt then says what is wrong.
bool XServerAnswers() {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  if (connect == nullptr || hasError == nullptr || disconnect == nullptr) return true;
  void* connection = connect(nullptr, nullptr);
  const bool answers = hasError(connection) == 0;
  disconnect(connection);
  return answers;
}

// Why no display could be had, for the runtime's warning.
std::string& Failure() {
  static std::string failure;
  return failure;
}

// Whether a Wayland compositor accepts a connection on the socket WAYLAND_DISPLAY names (relative to
// XDG_RUNTIME_DIR unless absolute). Empty when it does, else why not.
std::string WaylandProblem() {
  const std::string name = std::getenv("WAYLAND_DISPLAY");
  std::string path = name;
  if (path.front() != '/') {
    if (!IsSet("XDG_RUNTIME_DIR")) return "WAYLAND_DISPLAY=" + name + " but XDG_RUNTIME_DIR is not set";
    path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
  }
  bool installed = false;
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    installed = installed || !QDir(folder + QStringLiteral("/platforms"))
                                  .entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files)
                                  .isEmpty();
  }
  if (!installed) return "WAYLAND_DISPLAY=" + name + " but Qt's Wayland platform plugin is not installed (qt6-wayland)";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return "WAYLAND_DISPLAY=" + name + ": the socket path is too long";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answers = socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (socket >= 0) ::close(socket);
  if (!answers) return "WAYLAND_DISPLAY=" + name + ": no Wayland compositor answers at " + path;
  return {};
}

// The platform Qt is to use: empty for Qt's own choice, "xcb" when the X server must be used instead of a Wayland
// display that cannot be had. Qt aborts the whole process when the platform it picks cannot open its display, so
// we refuse (nullopt, with Failure() set) before trying when nothing names a display that answers.
std::optional<std::string> ChoosePlatform() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string named = platform != nullptr ? platform : "";
  const bool xDisplay = IsSet("DISPLAY") && XServerAnswers();
  if (named.starts_with("wayland")) {
    if (std::string problem = WaylandProblem(); !problem.empty()) {
      Failure() = "QT_QPA_PLATFORM=" + named + ", " + problem;
      return std::nullopt;
    }
    return std::string();
  }
  if (!named.empty() && !named.starts_with("xcb")) return std::string();
  if (named.empty() && IsSet("WAYLAND_DISPLAY")) {
    std::string problem = WaylandProblem();
    if (problem.empty()) return std::string();
    if (xDisplay) return std::string("xcb");
    Failure() = problem;
    return std::nullopt;
  }
  if (xDisplay) return std::string();
  Failure() = IsSet("DISPLAY") ? "DISPLAY=" + std::string(std::getenv("DISPLAY")) + ": no X server answers"
                               : "no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set)";
  return std::nullopt;
}

// The offscreen platform warns on every window-manager request it cannot carry out (raising, size hints of a
// fixed window); nothing a program or its user can act on.
QtMessageHandler previousHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

void CreateApplication(const std::string& platform) {
  // QApplication keeps pointers to these for its whole life.
  static int argc = 1;
  static char name[] = "rvkrun";
  static char option[] = "-platform";
  static std::string chosen;
  static char* argv[] = {name, nullptr, nullptr, nullptr};
  if (!platform.empty()) {
    chosen = platform;
    argv[1] = option;
    argv[2] = chosen.data();
    argc = 3;
  }

  // QApplication sets the C locale from the environment; the engine reads and writes numbers by the C rules, so
  // the process keeps the locale it had.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  // The web browser module's engine shares OpenGL contexts with the application, which must be asked for first.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  auto* app = new QApplication(argc, argv);  // lives until the process ends
  std::setlocale(LC_ALL, locale.c_str());

  // The engine decides when a run ends, not the closing of the last window.
  app->setQuitOnLastWindowClosed(false);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    previousHandler = qInstallMessageHandler(FilterMessages);
  }
  app->setWindowIcon(RuntimeIcon());

  // Standard button texts in the user's language, when Qt's translations are installed.
  auto* translator = new QTranslator(app);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app->installTranslator(translator);
  }
}

GuiModule* OpenModule() {
  if (QCoreApplication::instance() == nullptr) {
    const std::optional<std::string> platform = ChoosePlatform();
    if (!platform) return nullptr;
    CreateApplication(*platform);
  }
  // A host that made its own application object (the GUI tests) shares it, but widgets need a QApplication.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return new QtGuiModule;  // lives until the process ends
}

}  // namespace
}  // namespace rvk::gui

extern "C" RVK_GUI_EXPORT const char* rvk_gui_module_failure() { return rvk::gui::Failure().c_str(); }

extern "C" RVK_GUI_EXPORT rvk::gui::GuiModule* rvk_gui_module_open() {
  static rvk::gui::GuiModule* const module = rvk::gui::OpenModule();
  return module;
}
