/*
 * Runs one pass of Qt's pending events each time the interpreter asks.
 */
#include "gui/qt/qt_event_pump.h"

#include <QCoreApplication>

namespace rvk::gui {

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace rvk::gui
