// The option phrase of 圧縮 and 解凍: option words of the archivers' vocabulary (LHA非表示 …) joined with ＆ or ＋.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::archives {

// The switches the phrase gives ("" when none is given).
Text ArchiverOptions(engine::Engine& engine, TextView phrase);

}  // namespace rvk::library::archives
