// Web browsers: made by the browser module, opened on the first one a program makes.
#include <QtGlobal>

#include "gui/modules/webengine/browser_module.h"
#include "gui/qt/qt_control_parts.h"
#include "platform/modules.h"

namespace rvk::gui {

QWidget* MakeBrowserControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  if (type != ControlType::kBrowser) return nullptr;
  static BrowserModuleEntry entry = nullptr;
  static Text failure;
  if (entry == nullptr && failure.empty()) {
    entry = reinterpret_cast<BrowserModuleEntry>(
        platform::OpenModuleEntry(kBrowserModuleFileName, kBrowserModuleEntryName, failure));
    if (entry == nullptr) qWarning("rvkrun: the web browser cannot be opened: %s", qPrintable(ToQt(failure)));
  }
  return entry != nullptr ? entry(parent, raise) : nullptr;
}

}  // namespace rvk::gui
