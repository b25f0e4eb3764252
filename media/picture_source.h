// The picture source rule: the one place where a text becomes a picture, for the turtle's shape, the 絵 of
// objects and (through LoadPictureSource) any list of pictures. A text names an object, whose picture is taken,
// or a file: "file[,icon index[,size word]]". Pictures are BMP, PNG, JPEG, GIF or ICO files, read by the toolkit.
// Icons inside executables and libraries do not exist on this platform: such a file counts as not found.
#pragma once

#include <optional>

#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "media/pixels.h"

namespace rvk::media {

struct PictureRequest {
  // An icon is flattened onto an opaque square of its size (32, or 16 for 小) in the background colour.
  bool flattenIcons = false;
  Pixel background = 0xFFFFFFFFu;
};

// The picture a text names. Failures are reported (201 a file not found, 204 a path that evaluated to 0, 502 a
// PNG file that cannot be read, 999 anything else) and give none; so does a .png file whose signature is wrong,
// without a report. An object without a picture gives an empty picture.
std::optional<PixelImage> LoadPictureSource(engine::Engine& engine, TextView text, const PictureRequest& request);

// The rule applied to an object: `target` shows the picture; false when there was none to show.
bool LoadPictureInto(engine::Engine& engine, gui::GuiObject& target, TextView text, bool flattenIcons);

}  // namespace rvk::media
