/*
 * Lists the installed font family names by loading fontconfig at run time, looking up its
 * functions by name, asking for every font's family property and gathering each name into a vector
 * that is sorted and cleared of repeats. The library handle is held in a function-local static, so
 * dlopen is tried only on the first call; a failed open is not retried, and each later call
 * reports the same reason.
 */
#include "platform/font_list.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "lang/text/utf.h"

namespace rvk::platform {

std::optional<std::vector<Text>> InstalledFontFamilies(Text& reason) {
  // The handle is never closed, because the function pointers below point into the library.
  static void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = u"フォントの一覧にはfontconfigが必要です。Debianではパッケージ「libfontconfig1」を入れてください。";
    return std::nullopt;
  }
  using Init = FcBool (*)();
  using PatternCreate = FcPattern* (*)();
  using ObjectSetBuild = FcObjectSet* (*)(const char*, ...);
  using FontList = FcFontSet* (*)(FcConfig*, FcPattern*, FcObjectSet*);
  using GetString = FcResult (*)(const FcPattern*, const char*, int, FcChar8**);
  using SetDestroy = void (*)(FcFontSet*);
  using ObjectSetDestroy = void (*)(FcObjectSet*);
  using PatternDestroy = void (*)(FcPattern*);
  const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
  const auto patternCreate = reinterpret_cast<PatternCreate>(dlsym(library, "FcPatternCreate"));
  const auto objectSetBuild = reinterpret_cast<ObjectSetBuild>(dlsym(library, "FcObjectSetBuild"));
  const auto fontList = reinterpret_cast<FontList>(dlsym(library, "FcFontList"));
  const auto getString = reinterpret_cast<GetString>(dlsym(library, "FcPatternGetString"));
  const auto setDestroy = reinterpret_cast<SetDestroy>(dlsym(library, "FcFontSetDestroy"));
  const auto objectSetDestroy = reinterpret_cast<ObjectSetDestroy>(dlsym(library, "FcObjectSetDestroy"));
  const auto patternDestroy = reinterpret_cast<PatternDestroy>(dlsym(library, "FcPatternDestroy"));
  // Because of short-circuit evaluation, FcInit runs only after all eight symbols resolved. A
  // missing symbol and a failed init set the same reason.
  if (!init || !patternCreate || !objectSetBuild || !fontList || !getString || !setDestroy || !objectSetDestroy ||
      !patternDestroy || !init()) {
    reason = u"fontconfigを初期化できません。";
    return std::nullopt;
  }
  FcPattern* pattern = patternCreate();
  // The object set names only FC_FAMILY, so the listed patterns carry only family names. The null
  // pointer ends the variadic list, and it is cast to char* so it is passed as a pointer.
  FcObjectSet* objects = objectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  // A null config uses fontconfig's current configuration, and the empty pattern matches every
  // font.
  FcFontSet* fonts = fontList(nullptr, pattern, objects);
  std::vector<Text> names;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // A pattern can hold several family values, one per language. Index n walks them until the
    // lookup stops returning FcResultMatch. Each string belongs to the font set, so it is
    // converted before the set is destroyed.
    for (int n = 0; getString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      names.push_back(text::FromUtf8(reinterpret_cast<const char*>(family)));
    }
  }
  if (fonts) setDestroy(fonts);
  objectSetDestroy(objects);
  patternDestroy(pattern);
  // Sorting first puts repeats next to each other so that unique can drop them. For example, two
  // fonts of family X give X twice and keep one.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace rvk::platform
