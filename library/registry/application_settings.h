// The per-user application settings: for each program name, named texts that outlive the run
// (「100」を電卓の幅へ設定, 設定（電卓の幅）). They live in the registry store below the runtime's own key, in
// "AppSettings\PROGRAM", a key of their own: no program name or setting name reaches another program's settings'
// parent, the protection value or any other key, so writing them asks nothing of the protection.
#pragma once

#include <optional>
#include <vector>

#include "lang/engine/engine.h"

namespace rvk::library::registry {

std::optional<Text> ReadApplicationSetting(const Text& program, const Text& name);

// words: the program and the setting's name. A non-empty value is stored; an empty value deletes the setting, or
// every setting of the program when no name is given. Problems are reported.
void WriteApplicationSetting(engine::Engine& engine, const std::vector<Text>& words, const Text& value);

}  // namespace rvk::library::registry
