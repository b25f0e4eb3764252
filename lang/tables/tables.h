// The registration tables of the language's vocabulary, in registration order. Data only: the handlers live in
// lang/engine/ and library/ (and reach gui/ and media/ through their interfaces).
#pragma once

#include <span>

#include "lang/engine/registry.h"

namespace rvk::tables {

std::span<const engine::CommandRow> CommandTable();
std::span<const engine::FunctionRow> FunctionTable();
std::span<const engine::SettingRow> SettingTable();

}  // namespace rvk::tables
