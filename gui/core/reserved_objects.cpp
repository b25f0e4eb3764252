// Reserved objects that are no window or control: disk drives (ドライブＣ), whose properties work, the common
// dialog object and the menus (common_dialog.cpp, menus.cpp), and the objects of areas this build does not make
// yet (the caller), whose properties say so instead of being read as variables. The media objects and the printer are media/'s (media_hooks.h).
#include <algorithm>

#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"
#include "library/files/drive_object.h"
#include "library/text/width_and_kana.h"

namespace rvk::gui {

namespace {

constexpr TextView kDriveWord = u"ドライブ";
// The pseudo-object of the host.
constexpr TextView kNotBuiltObjects[] = {u"呼び出し元"};
// Objects that are there from the start and are asked before any window exists.
constexpr TextView kBuiltInObjects[] = {u"選択ウィンドウ", u"メニュー"};

// The letter of ドライブＣ or ドライブc (upper case, half width); 0 for any other name.
char16_t DriveLetterOf(TextView name) {
  if (!name.starts_with(kDriveWord) || name.size() != kDriveWord.size() + 1) return 0;
  char16_t c = library::ToHalfWidth(name.substr(kDriveWord.size()))[0];
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  return c >= u'A' && c <= u'Z' ? c : 0;
}

bool IsNotBuiltObject(TextView name) {
  return std::find(std::begin(kNotBuiltObjects), std::end(kNotBuiltObjects), name) != std::end(kNotBuiltObjects);
}

bool IsBuiltInObject(TextView name) {
  return std::find(std::begin(kBuiltInObjects), std::end(kBuiltInObjects), name) != std::end(kBuiltInObjects);
}

}  // namespace

bool ObjectSystem::IsReservedObjectName(TextView name) {
  const TextView trimmed = reader::TrimSpaces(name);
  return IsMainWindowName(trimmed) || DriveLetterOf(trimmed) != 0 || IsNotBuiltObject(trimmed) ||
         IsBuiltInObject(trimmed);
}

bool ObjectSystem::NamesReservedObject(TextView path) {
  const std::optional<PropertyPath> split = SplitPropertyPath(reader::TrimSpaces(path));
  return split && IsReservedObjectName(split->object);
}

bool ObjectSystem::ReportReservedObject(TextView name) {
  const Text trimmed(reader::TrimSpaces(name));
  if (DriveLetterOf(trimmed) == 0 && !IsNotBuiltObject(trimmed)) return false;
  engine_.ReportNotAvailable(trimmed);
  return true;
}

bool ObjectSystem::ObjectExists(TextView name) {
  const Text trimmed(reader::TrimSpaces(name));
  if (DriveLetterOf(trimmed) != 0) return true;
  // The main window is there whenever windows can be had at all.
  if (IsMainWindowName(trimmed)) return QuietBackend() != nullptr;
  if (HasObjects() && FindObject(trimmed, true) != nullptr) return true;
  return trimmed == u"選択ウィンドウ";
}

bool ObjectSystem::ReservedObjectProperty(TextView path, const TextView* valuePhrase, Text* result) {
  const std::optional<PropertyPath> split = SplitPropertyPath(reader::TrimSpaces(path));
  if (!split) return false;
  const char16_t letter = DriveLetterOf(split->object);
  if (letter == 0 && !IsNotBuiltObject(split->object)) return false;
  // A program's own object of that name comes first.
  if (HasObjects() && Lookup(split->object) != nullptr) return false;
  if (result != nullptr) result->clear();
  if (letter == 0) {
    engine_.ReportNotAvailable(split->object + u"の" + split->property);
    return true;
  }
  const std::optional<TextView> own = library::files::DrivePropertyName(split->property);
  if (!own) {
    engine_.ReportError(102, engine::kWarningIcon, u"「" + split->object + u"」に「" + split->property + u"」");
  } else if (valuePhrase != nullptr) {
    // Sizes and kinds are the system's; a volume label is not the program's to change.
    engine_.ReportErrorText(u"%1は取得のみ可能な設定項目です。", 99, engine::kInformationIcon, split->property);
  } else if (result != nullptr) {
    *result = library::files::DrivePropertyValue(letter, *own);
  }
  return true;
}

}  // namespace rvk::gui
