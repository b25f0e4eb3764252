// The media objects' properties (メディアの状態, ＭＩＤＩの位置 …).
#pragma once

#include "gui/core/object_names.h"
#include "lang/engine/engine.h"

namespace rvk::media {

using gui::PropertyPath;

// Reads the property into `result` when it is given, else sets it to the value of the phrase `value`. False when
// the object is none of the media objects.
bool TryMediaProperty(engine::Engine& engine, const PropertyPath& path, Text* result, TextView value);

}  // namespace rvk::media
