// The setting table, in registration order.
#include "gui/core/object_commands.h"
#include "lang/engine/display.h"
#include "lang/engine/error_commands.h"
#include "lang/engine/run_info.h"
#include "lang/tables/tables.h"
#include "library/registry/registry_commands.h"
#include "library/settings/progress.h"
#include "library/settings/work_folder.h"
#include "library/variables/variable_commands.h"
#include "media/music/music_commands.h"
#include "media/picture_commands.h"
#include "media/turtle_commands.h"

namespace rvk::tables {

using namespace engine;

// The rows live in a function-local static array that is built once, on the first call. The
// returned span points into that array, so it stays valid for the rest of the run and keeps the
// order written here.
std::span<const SettingRow> SettingTable() {
  // Each row's first text lists one setting's names separated by commas, such as 色 with its kana
  // reading いろ. The last field is the handler named for that setting.
  static const SettingRow kRows[] = {
    {u"色,いろ", u"", 0, media::ColourSetting},
    {u"形,かたち", u"", 0, media::ShapeSetting},
    {u"背景,はいけい", u"", 0, media::BackgroundSetting},
    {u"タイトル", u"", 0, display::TitleSetting},
    {u"位置,いち", u"", 0, media::PositionSetting},
    {u"場所,ばしょ", u"", 0, gui::PlaceSetting},
    {u"向き,むき", u"", 0, media::HeadingSetting},
    {u"太さ,ふとさ", u"", 0, media::WidthSetting},
    {u"エラー", u"", 0, error_commands::ErrorSetting},
    {u"処理状況", u"", 0, library::settings::ProgressSetting},
    {u"マウスカーソル", u"", 0, media::MouseCursorSetting},
    {u"作業フォルダ", u"", 0, library::settings::WorkFolderSetting},
    {u"音色,ねいろ,おんしょく", u"", 0, media::InstrumentSetting},
    {u"テンポ", u"", 0, media::TempoSetting},
    {u"JPEGプログレッシブ", u"", 0, media::JpegProgressiveSetting},
    {u"JPEG圧縮率", u"", 0, media::JpegQualitySetting},
    {u"起動時設定", u"", 0, run_info::CommandLineSetting},
    {u"設定ファイル", u"", 0, library::registry::SettingsFileSetting},
    {u"ここだけの変数", u"", 0, library::variables::LocalVariables},
  };
  // The array converts to a span over all nineteen rows.
  return kRows;
}

}  // namespace rvk::tables
