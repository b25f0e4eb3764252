// Shared pieces of the fuzz targets: input bytes as program text, and an engine that talks to string streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/program_text.h"

namespace rvk::fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Inputs are decoded the way program files are, so seeds taken from golden programs mean what they say.
inline Text AsProgramText(const uint8_t* data, size_t size) { return text::DecodeProgramBytes(Bytes(data, size)); }

// A fresh engine per input: nothing one input leaves behind changes how the next one runs. Boxes read an empty
// standard input, so every question is cancelled instead of waited on.
struct QuietEngine {
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  engine::Engine engine{dialogs, pump};
};

}  // namespace rvk::fuzz
