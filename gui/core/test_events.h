// The --test-events script: one event a line, "TIME ACTION TARGET [ARGUMENT]", TIME in milliseconds after the
// first window or control was made. Actions: click [right|middle], dblclick [ITEM], mouse down|up|move X,Y
// [left|right|middle], key KEYS, drop FILE..., close, focus, resize W,H, select ITEM (from 0), scroll VALUE.
// Blank lines and lines starting with # are skipped. Used by tests to drive real widgets. The target タスクトレイ is
// the tray icon, which takes "click", "click right" and "click double".
#pragma once

#include <string>
#include <vector>

#include "gui/core/control_backend.h"

namespace rvk::gui {

// Events in file order (the backend fires them in time order). `error` names the first bad line; the result is
// then empty.
std::vector<TestEvent> ParseTestEvents(TextView script, std::string& error);

}  // namespace rvk::gui
