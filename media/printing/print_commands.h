// 印刷 and the printer object プリンタ.
#pragma once

#include "gui/core/object_names.h"
#include "lang/engine/engine.h"

namespace rvk::media {

void Print(engine::Statement& statement, engine::ProgramContext& context);  // 印刷

// プリンタ and プリンタn: reads into `result` when given, else sets to the value of the phrase `value`. False when
// the object is not the printer.
bool TryPrinterProperty(engine::Engine& engine, const gui::PropertyPath& path, Text* result, TextView value);

}  // namespace rvk::media
