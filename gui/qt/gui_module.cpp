// The module's entry: creates the QApplication on the first call and hands out the Qt dialogs and event pump.
#include "gui/gui_module.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <dlfcn.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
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

// Qt's xcb platform aborts the whole process when it cannot open the display, so we refuse before trying when
// nothing names a display, or when only an X display is named and its server does not answer (a stale DISPLAY).
bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool xcbPlatform = platform == nullptr || *platform == '\0' || std::strncmp(platform, "xcb", 3) == 0;
  if (!xcbPlatform) return true;
  if (IsSet("WAYLAND_DISPLAY")) return true;
  return IsSet("DISPLAY") && XServerAnswers();
}

// The offscreen platform warns on every window-manager request it cannot carry out (raising, size hints of a
// fixed window); nothing a program or its user can act on.
QtMessageHandler previousHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

void CreateApplication() {
  // QApplication keeps pointers to these for its whole life.
  static int argc = 1;
  static char name[] = "rvkrun";
  static char* argv[] = {name, nullptr};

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
    if (!DisplayAvailable()) return nullptr;
    CreateApplication();
  }
  // A host that made its own application object (the GUI tests) shares it, but widgets need a QApplication.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return new QtGuiModule;  // lives until the process ends
}

}  // namespace
}  // namespace rvk::gui

extern "C" RVK_GUI_EXPORT rvk::gui::GuiModule* rvk_gui_module_open() {
  static rvk::gui::GuiModule* const module = rvk::gui::OpenModule();
  return module;
}
