// The picture properties every object shares: 絵 (a picture by the picture source rule, remembered as written),
// イメージ (the drawn image's handle) and 透明色 (the colour a shown picture leaves transparent).
#include "gui/core/control_properties.h"
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "media/drawing_backend.h"
#include "media/picture_source.h"

namespace rvk::gui {
namespace {

constexpr TextView kDefaultMaskColour = u"&hC0C0C0";

bool HasSurface(const GuiObject& object) {
  return object.kind == ObjectKind::kWindow || object.kind == ObjectKind::kPicture;
}

// The mask colour of an object that shows pictures over what lies below it (images, turtles, buttons).
void ApplyMask(GuiObject& object, media::DrawingBackend& drawing) {
  const auto mask = object.prop.find(u"透明色");
  if (mask == object.prop.end() || HasSurface(object)) return;
  std::optional<media::PixelImage> picture = drawing.PictureOf(object.handle);
  if (!picture) return;
  const media::Pixel key = media::Rgb(media::ToPixel(ReadColourText(mask->second)));
  for (media::Pixel& pixel : picture->pixels) {
    if (media::Rgb(pixel) == key) pixel = key;  // alpha 0
  }
  drawing.SetPicture(object.handle, *picture);
}

}  // namespace

bool ObjectSystem::IsPictureProperty(TextView property) {
  return property == u"絵" || property == u"イメージ" || property == u"透明色";
}

bool ObjectSystem::SetPictureProperty(GuiObject& object, const Text& writtenName, const Text& property,
                                      const PropertyValue& value) {
  if (property == u"イメージ") {
    engine_.ReportError(102, engine::kWarningIcon, u"「" + writtenName + u"」に「" + property + u"」");
    return false;
  }
  media::DrawingBackend* drawing = Drawing(property);
  if (drawing == nullptr) return false;
  if (property == u"透明色") {
    object.prop[u"透明色"] = ColourText(ReadColourText(value.text));
    ApplyMask(object, *drawing);
    return true;
  }
  object.pictureSource = value.text;
  if (value.text.empty()) {
    drawing->SetPicture(object.handle, {});
    return true;
  }
  if (!media::LoadPictureInto(engine_, object, value.text, false)) return false;
  ApplyMask(object, *drawing);
  return true;
}

Text ObjectSystem::GetPictureProperty(GuiObject& object, const Text& property) {
  if (property == u"絵") return object.pictureSource;
  if (property == u"イメージ") return HasSurface(object) ? engine::NumberText(object.handle) : Text(u"0");
  const auto mask = object.prop.find(u"透明色");
  return mask != object.prop.end() ? mask->second : Text(kDefaultMaskColour);
}

}  // namespace rvk::gui
