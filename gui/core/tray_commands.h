// The commands of the notification-area icon, as the command table calls them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::gui {

// 追加. Only its tray form is built: *anything*をタスクトレイに追加 puts the current window's icon into the
// notification area. Other targets (list items, nodes, toolbar buttons) report "not available in this build".
void AddCommand(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::gui
