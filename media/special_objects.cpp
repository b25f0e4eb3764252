// The objects that no program makes: the media objects and the printer.
#include "lang/engine/media_hooks.h"
#include "lang/reader/particles.h"
#include "media/playback/media_properties.h"
#include "media/printing/print_commands.h"

namespace rvk::engine {

// The media properties are tried before the printer's, and a path that does not split returns
// false with `result` untouched. A non-null result with an empty value phrase asks to read.
bool TryGetSpecialProperty(Engine& engine, TextView path, Text& result) {
  const std::optional<gui::PropertyPath> split = gui::SplitPropertyPath(path);
  if (!split) return false;
  result.clear();
  return media::TryMediaProperty(engine, *split, &result, {}) ||
         media::TryPrinterProperty(engine, *split, &result, {});
}

// The same order applies; a null result tells each handler to set the property from `valuePhrase`.
bool TrySetSpecialProperty(Engine& engine, TextView path, TextView valuePhrase) {
  const std::optional<gui::PropertyPath> split = gui::SplitPropertyPath(path);
  if (!split) return false;
  return media::TryMediaProperty(engine, *split, nullptr, valuePhrase) ||
         media::TryPrinterProperty(engine, *split, nullptr, valuePhrase);
}

}  // namespace rvk::engine
