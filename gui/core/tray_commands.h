// The commands of the notification-area icon, as the command table calls them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::gui {

// 追加: *anything*をタスクトレイに追加 puts the current window's icon into the notification area; other targets
// take items (gui/core/item_commands.cpp).
void AddCommand(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::gui
