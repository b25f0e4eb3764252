// Shared pieces of the fuzz targets: input bytes as program text, and an engine that talks to string streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/program_text.h"
#include "platform/clock.h"

namespace rvk::fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Inputs are decoded the way program files are, so seeds taken from golden programs mean what they say.
inline Text AsProgramText(const uint8_t* data, size_t size) { return text::DecodeProgramBytes(Bytes(data, size)); }

// A fresh engine per input: nothing one input leaves behind changes how the next one runs. Boxes read an empty
// standard input, so every question is cancelled instead of waited on. The clock stands still, so the same
// input can be evaluated twice and compared.
struct QuietEngine {
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  platform::FixedClock clock{1'700'000'000.0, 1000.0};
  engine::Engine engine{dialogs, pump, engine::EngineOptions{.clock = &clock}};
};

// Variables an input may name (Ａ, Ｂ, Ｃ, Ｄ): a number, a text, a list and a table, so variable look-ups, the
// numbers kept beside values, items and lines all run.
inline void SeedVariables(engine::Engine& engine) {
  engine.StoreVariable(u"Ａ", u"12");
  engine.StoreVariable(u"Ｂ", u"あい");
  engine.StoreVariable(u"Ｃ", u"1,2,3");
  engine.StoreVariable(u"Ｄ", u"1,2\r\nあ,い");
}

// What an evaluation can leave behind that a second one would see. An input whose first evaluation leaves this
// as it was must give the same answer the second time, when it runs from the plans and caches the first made.
struct Trace {
  size_t out, err, globals;
  Text answer, seeded;
  int32_t error;
  bool stopped;
  bool operator==(const Trace&) const = default;
};

inline Trace TraceOf(QuietEngine& quiet) {
  engine::Engine& e = quiet.engine;
  Text seeded;
  for (const char16_t* name : {u"Ａ", u"Ｂ", u"Ｃ", u"Ｄ"}) {
    if (const Text* value = e.Globals.Find(name)) seeded += *value;
    seeded += u'\0';
  }
  return {quiet.out.str().size(), quiet.err.str().size(), e.Globals.Size(), e.Answer, std::move(seeded),
          e.LastError.number, e.StopRequested};
}

// The first run against the second; a difference is a fault of the caches.
template <typename Result>
void CheckSameTwice(const Result& first, const Result& second, const Trace& before, const Trace& afterFirst) {
  if (before == afterFirst && !(first == second)) {
    std::fprintf(stderr, "the second evaluation answered differently from the first\n");
    std::abort();
  }
}

}  // namespace rvk::fuzz
