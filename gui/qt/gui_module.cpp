// The module's entry: creates the QApplication on the first call and hands out the Qt dialogs and event pump.
#include "gui/gui_module.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <string>

#include "gui/qt/qt_dialogs.h"
#include "gui/qt/qt_event_pump.h"

#if defined(_WIN32)
#define RVK_GUI_EXPORT __declspec(dllexport)
#else
#define RVK_GUI_EXPORT __attribute__((visibility("default")))
#endif

namespace rvk::gui {
namespace {

class QtGuiModule final : public GuiModule {
 public:
  engine::Dialogs& GetDialogs() override { return dialogs_; }
  engine::EventPump& GetEventPump() override { return pump_; }

 private:
  QtDialogs dialogs_;
  QtEventPump pump_;
};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt's xcb platform aborts the whole process when it cannot open the display, so without any sign of a display
// we refuse before trying.
bool DisplayNamed() { return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

void CreateApplication() {
  // QApplication keeps pointers to these for its whole life.
  static int argc = 1;
  static char name[] = "rvkrun";
  static char* argv[] = {name, nullptr};

  // QApplication sets the C locale from the environment; the engine reads and writes numbers by the C rules, so
  // the process keeps the locale it had.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  auto* app = new QApplication(argc, argv);  // lives until the process ends
  std::setlocale(LC_ALL, locale.c_str());

  // The engine decides when a run ends, not the closing of the last window.
  app->setQuitOnLastWindowClosed(false);

  // Standard button texts in the user's language, when Qt's translations are installed.
  auto* translator = new QTranslator(app);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app->installTranslator(translator);
  }
}

GuiModule* OpenModule() {
  if (QCoreApplication::instance() == nullptr) {
    if (!DisplayNamed()) return nullptr;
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
