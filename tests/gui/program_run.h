// A program run on real widgets (offscreen): the engine with the Qt backend and console dialogs, and a way to
// reach the widget behind an object's name.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <sstream>

#include "gui/core/object_system.h"
#include "gui/gui_module.h"
#include "gui/qt/qt_controls.h"
#include "gui/qt/qt_event_pump.h"
#include "gui/qt/qt_tray.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"

extern "C" rvk::gui::GuiModule* rvk_gui_module_open();

namespace rvk::gui::testing {

class DirectSource final : public BackendSource {
 public:
  ControlBackend* Backend() override { return &backend; }
  Text FailureReason() override { return {}; }
  TrayBackend* Tray() override { return &tray; }
  std::vector<TestEvent> TakeTestEvents() override { return std::move(testEvents); }
  std::vector<TestEvent> testEvents;
  QtControlBackend backend;
  QtTrayIcon tray{backend};
};

struct ProgramRun {
  ProgramRun() : dialogs(in, out, err), engine(dialogs, pump, engine::EngineOptions{.gui = &source}) {
    EXPECT_NE(rvk_gui_module_open(), nullptr);  // the one QApplication of the test run
  }
  // A new top-level run (which starts without the last run's objects). Lines end in CR LF inside the runtime.
  void Program(TextView text) { engine.Run(WithCrLf(text), u"test.rvk", false); }
  // More lines in the same run, as another program run inside it would be: the objects stay.
  void More(TextView text) { engine.Run(WithCrLf(text), u"test.rvk", true); }
  static Text WithCrLf(TextView text) {
    Text program;
    for (char16_t c : text) {
      if (c == u'\n') program += u'\r';
      program += c;
    }
    return program;
  }
  QWidget* Widget(const char16_t* name) {
    const GuiObject* object = engine.Objects().Peek(name);
    return object != nullptr ? qobject_cast<QWidget*>(source.backend.ObjectOf(object->handle)) : nullptr;
  }
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs;
  DirectSource source;
  QtEventPump pump{source.backend, source.tray};  // statements that wait for a window or a dialog let Qt's events run
  engine::Engine engine;
};

}  // namespace rvk::gui::testing
