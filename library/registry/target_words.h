// The target phrases of 設定 and 削除: words joined by "の" (レジストリの「…」, 設定ファイルの「節」の「キー」,
// 電卓の幅).
#pragma once

#include <vector>

#include "lang/engine/engine.h"

namespace rvk::library::registry {

// Cuts `phrase` at every "の" outside （ ） and 「 」 (a "の" at the very start belongs to the first word) and trims
// each word; with `engine` each word is then evaluated.
std::vector<Text> SplitAtNo(TextView phrase, engine::Engine* engine);

}  // namespace rvk::library::registry
