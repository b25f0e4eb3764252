// The function table, in registration order, grouped by subsystem. Flags is the argument threshold: a call whose
// argument text holds fewer particle marks than Flags (two marks per particle found) is read as a comma-separated
// argument list instead.
#include "gui/core/object_commands.h"
#include "lang/engine/display.h"
#include "lang/engine/error_commands.h"
#include "lang/engine/run_info.h"
#include "lang/tables/tables.h"
#include "library/network/network_commands.h"
#include "library/registry/registry_commands.h"
#include "library/control/branching.h"
#include "library/encodings/encoding_functions.h"
#include "library/dates/date_functions.h"
#include "library/files/file_commands.h"
#include "library/lists/list_functions.h"
#include "library/numbers/bits.h"
#include "library/numbers/elementary.h"
#include "library/numbers/random.h"
#include "library/numbers/rounding.h"
#include "library/numbers/trigonometry.h"
#include "library/settings/work_folder.h"
#include "library/strings/string_functions.h"
#include "library/system/system_commands.h"
#include "library/variables/variable_commands.h"
#include "media/picture_commands.h"
#include "media/turtle_commands.h"
#include "native/program_messages.h"

namespace rvk::tables {

using namespace engine;

// Returns a view over one static array built on the first call. C++ initialises it once, even if
// first calls run concurrently, and every later call returns the same rows.
std::span<const FunctionRow> FunctionTable() {
  // In each row, the first field holds one or more comma-separated names, such as "応答,たれ" style
  // pairs like "応答,それ". The second field holds a comma-separated particle list, the third the
  // threshold, and the fourth the library function of the row. In every row shown, the threshold
  // is 0 exactly when the particle list is empty; otherwise it lies between 1 and the number of
  // listed particles. Because marks come two per particle, thresholds 1 and 2 both need one
  // particle found, and 3 and 4 need two. For example, "判別" with 3 reads one found particle (2
  // marks) as a comma list, while "左" with 2 accepts it.
  static const FunctionRow kRows[] = {
    // The run itself
    {u"RVKのバージョン", u"", 0, run_info::Version},
    {u"RVKの最終更新日", u"", 0, run_info::LastUpdated},
    {u"実行形式", u"", 0, run_info::RunModeName},
    {u"起動中", u"", 0, run_info::AlreadyRunning},
    {u"コマンドライン,起動時設定", u"", 0, run_info::CommandLineFunction},
    // Conditions
    {u"判別", u"について,と,で", 3, library::control::Choose},
    // Dictionaries
    {u"辞書", u"", 0, library::variables::DictionaryValue},
    {u"辞書一覧", u"", 0, library::variables::DictionaryKeys},
    // The last error
    {u"エラーメッセージ", u"", 0, error_commands::ErrorMessage},
    {u"エラー番号", u"", 0, error_commands::ErrorNumber},
    {u"エラーファイル", u"", 0, error_commands::ErrorFile},
    {u"エラー行", u"", 0, error_commands::ErrorLine},
    // Dialogs and the title
    {u"応答,それ", u"", 0, display::AnswerFunction},
    {u"質問", u"を,で,として", 2, display::Question},
    {u"入力", u"を,で,として", 1, display::Input},
    {u"タイトル", u"", 0, display::TitleFunction},
    // Text
    {u"改行,エンター", u"", 0, library::strings::LineBreak},
    {u"タブ", u"", 0, library::strings::Tab},
    {u"左", u"を,文字だけ", 2, library::strings::Left},
    {u"右", u"を,文字だけ", 2, library::strings::Right},
    {u"真ん中", u"を,から,文字だけ", 2, library::strings::Middle},
    {u"後ろから左", u"から,文字だけ", 2, library::strings::LeftFromBack},
    {u"置き換え,置換", u"を,から,へ", 3, library::strings::Replace},
    {u"取り出せ", u"番目,を,から,まで", 4, library::strings::Extract},
    {u"情報", u"から,番目", 2, library::strings::Item},
    {u"一行だけ", u"から,行目", 2, library::strings::OneLine},
    {u"スペース削除", u"", 0, library::strings::TrimSpaces},
    {u"左のスペース削除", u"", 0, library::strings::TrimLeftSpaces},
    {u"右のスペース削除", u"", 0, library::strings::TrimRightSpaces},
    {u"アスキー", u"", 0, library::strings::CharacterCode},
    {u"キャラクタ", u"", 0, library::strings::Character},
    {u"大文字", u"", 0, library::strings::UpperCase},
    {u"小文字", u"", 0, library::strings::LowerCase},
    {u"全角", u"", 0, library::strings::FullWidth},
    {u"半角", u"", 0, library::strings::HalfWidth},
    {u"ひらがな", u"", 0, library::strings::Hiragana},
    {u"カタカナ", u"", 0, library::strings::Katakana},
    {u"ふりがな", u"", 0, library::strings::Furigana},
    {u"繰り返せ", u"回,を", 2, library::strings::Repeat},
    {u"スペース", u"回", 1, library::strings::Spaces},
    {u"いくつ", u"", 0, library::strings::HowMany},
    {u"行数,何行", u"", 0, library::strings::LineCount},
    {u"文字数", u"", 0, library::strings::Length},
    {u"探せ", u"から,を,で", 2, library::strings::Find},
    {u"後ろから探せ", u"を,で,から", 2, library::strings::FindFromBack},
    {u"書式", u"を,で", 2, library::strings::Format},
    {u"パターン置き換え,パターン置換", u"を,から,に", 3, library::strings::PatternReplace},
    {u"バイト文字数", u"", 0, library::strings::ByteLength},
    {u"パーセント", u"", 0, library::strings::Percent},
    {u"通貨形式", u"", 0, library::strings::Currency},
    {u"区切れ", u"を,で", 2, library::strings::Split},
    {u"繋げろ", u"を,で", 2, library::strings::Join},
    // Arrays and tables
    {u"配列数", u"から,方向", 1, library::lists::ArrayCount},
    {u"配列検索", u"から,を,列目", 2, library::lists::ArraySearch},
    {u"配列取り出し", u"から,を,列目,もの", 2, library::lists::ArrayExtract},
    {u"配列削除", u"から,を", 2, library::lists::ArrayDelete},
    {u"列取り出し", u"から,列目", 2, library::lists::ColumnExtract},
    {u"配列判別", u"を,で,列目", 2, library::lists::ArrayJudge},
    {u"配列挿入", u"", 0, library::lists::ArrayInsert},
    {u"配列処理", u"", 0, library::lists::ArrayProcess},
    {u"偏差値", u"から,列目", 1, library::lists::DeviationScore},
    {u"平均", u"から,列目", 1, library::lists::Average},
    {u"合計", u"から,列目", 1, library::lists::Total},
    // Date, time and arithmetic
    {u"今", u"", 0, library::dates::Now},
    {u"日付", u"", 0, library::dates::Today},
    {u"時間", u"", 0, library::dates::TimeOfDay},
    {u"タイマー", u"", 0, library::dates::Timer},
    {u"年", u"", 0, library::dates::Year},
    {u"月", u"", 0, library::dates::Month},
    {u"日", u"", 0, library::dates::Day},
    {u"時", u"", 0, library::dates::Hour},
    {u"分", u"", 0, library::dates::Minute},
    {u"秒", u"", 0, library::dates::Second},
    {u"曜日", u"", 0, library::dates::WeekdayNumber},
    {u"曜日名", u"", 0, library::dates::WeekdayNameOf},
    {u"日付計算", u"", 0, library::dates::DateAdd},
    {u"日付差", u"", 0, library::dates::DateDifference},
    {u"日付形式", u"", 0, library::dates::DateForm},
    {u"時間形式", u"", 0, library::dates::TimeForm},
    {u"起動時間", u"", 0, library::dates::SinceStartup},
    {u"１０進数,１０進", u"", 0, library::numbers::ToDecimal},
    {u"１６進数,１６進", u"", 0, library::numbers::ToHexadecimal},
    {u"切り捨て", u"から,位", 1, library::numbers::Truncate},
    {u"小数切り捨て", u"", 0, library::numbers::Floor},
    {u"サイン,ＳＩＮ", u"度", 1, library::numbers::Sine},
    {u"コサイン,ＣＯＳ", u"度", 1, library::numbers::Cosine},
    {u"タンジェント,ＴＡＮ", u"度", 1, library::numbers::Tangent},
    {u"四捨五入", u"から,位", 1, library::numbers::RoundHalfUp},
    {u"絶対値", u"", 0, library::numbers::Absolute},
    {u"平方根,平方", u"", 0, library::numbers::SquareRoot},
    {u"べき乗", u"", 0, library::numbers::Exponential},
    {u"乱数", u"まで", 1, library::numbers::Random},
    {u"ログ,ＬＯＧ", u"", 0, library::numbers::Logarithm},
    {u"論理和,ＯＲ", u"", 0, library::numbers::Or},
    {u"論理包含", u"", 0, library::numbers::Implies},
    {u"排他的論理和,ＸＯＲ", u"", 0, library::numbers::Xor},
    {u"論理等価", u"", 0, library::numbers::Equivalent},
    {u"論理積", u"", 0, library::numbers::And},
    {u"アークタンジェント", u"", 0, library::numbers::ArcTangentFunction},
    {u"ラジアン", u"度", 1, library::numbers::Radians},
    {u"円周率", u"", 0, library::numbers::Pi},
    {u"アークサイン", u"", 0, library::numbers::ArcSineFunction},
    {u"アークコサイン", u"", 0, library::numbers::ArcCosineFunction},
    {u"切り上げ", u"", 0, library::numbers::RoundUp},
    // Files and folders
    {u"開け", u"を,で", 1, library::files::OpenFile},
    {u"ファイル検索", u"", 0, library::files::FindFile},
    {u"フォルダ検索", u"", 0, library::files::FindFolder},
    {u"ドライブ検索", u"", 0, library::files::FindDrive},
    {u"ファイルサイズ", u"", 0, library::files::FileSize},
    {u"ファイル更新日", u"", 0, library::files::FileModified},
    {u"ファイル属性", u"の,について", 2, library::files::FileAttribute},
    {u"フォルダだけ", u"", 0, library::files::FolderOnly},
    {u"名前だけ", u"", 0, library::files::NameOnly},
    {u"拡張子だけ", u"", 0, library::files::ExtensionOnly},
    {u"ＥＵＣで開け", u"を", 1, library::files::OpenEucFile},
    {u"ＪＩＳで開け", u"を", 1, library::files::OpenJisFile},
    {u"ファイル一覧", u"", 0, library::files::FileList},
    {u"フォルダ一覧", u"", 0, library::files::FolderList},
    {u"ドライブ一覧", u"", 0, library::files::DriveList},
    {u"全ファイル一覧", u"", 0, library::files::AllFileList},
    {u"全フォルダ一覧", u"", 0, library::files::AllFolderList},
    {u"作業フォルダ", u"", 0, library::settings::WorkFolderFunction},
    {u"相対パス", u"", 0, library::files::RelativePathOf},
    {u"ウィンドウズフォルダ", u"", 0, library::files::WindowsFolder},
    {u"システムフォルダ", u"", 0, library::files::SystemFolder},
    {u"テンポラリフォルダ", u"", 0, library::files::TemporaryFolder},
    {u"デスクトップフォルダ,デスクトップ", u"", 0, library::files::DesktopFolder},
    {u"マイドキュメントフォルダ,マイドキュメント", u"", 0, library::files::DocumentsFolder},
    {u"お気に入りフォルダ", u"", 0, library::files::FavoritesFolder},
    {u"スタートメニューフォルダ", u"", 0, library::files::StartMenuFolder},
    {u"プログラムフォルダ", u"", 0, library::files::ProgramsFolder},
    {u"スタートアップフォルダ", u"", 0, library::files::StartupFolder},
    {u"送るフォルダ", u"", 0, library::files::SendToFolder},
    {u"今の位置", u"", 0, library::files::ProgramFolder},
    {u"ファイルサイズ形式", u"", 0, library::files::ByteSizeText},
    {u"アプリのファイル名", u"", 0, library::files::ProgramFileName},
    {u"プログラムファイルフォルダ", u"", 0, library::files::ProgramFilesFolder},
    // Encodings
    {u"簡易符号化", u"を,で", 1, library::encodings::ScrambleFunction},
    {u"バイナリ配列", u"", 0, library::encodings::ByteListFunction},
    {u"ＵＲＬ形式", u"から,で", 1, library::encodings::UrlFormFunction},
    {u"復元", u"を,から", 1, library::encodings::RestoreFunction},
    {u"符号化", u"を", 1, library::encodings::EncodeFileFunction},
    {u"変換", u"を", 1, library::encodings::ConvertFunction},
    // Settings, registry and setting files
    {u"設定", u"を,で", 1, library::registry::SettingFunction},
    {u"レジストリのサブキー一覧", u"", 0, library::registry::RegistrySubKeyList},
    {u"レジストリの値一覧", u"", 0, library::registry::RegistryValueList},
    {u"設定ファイル", u"", 0, library::registry::SettingsFileFunction},
    // Network
    {u"ＨＴＴＰでダウンロード", u"を,で,として", 1, library::network::HttpDownload},
    // System
    {u"キー状態", u"", 0, library::system::KeyState},
    {u"貼り付け", u"", 0, library::system::Paste},
    {u"画面の幅", u"", 0, library::system::ScreenWidth},
    {u"画面の高さ", u"", 0, library::system::ScreenHeight},
    {u"ウィンドウズのバージョン", u"", 0, library::system::WindowsVersion},
    {u"ウィンドウズのビルド番号", u"", 0, library::system::WindowsBuildNumber},
    {u"ウィンドウズの種類", u"", 0, library::system::WindowsKind},
    {u"環境変数", u"", 0, library::system::EnvironmentVariable},
    {u"起動中プログラム一覧", u"", 0, library::system::RunningProgramList},
    {u"フォント一覧", u"", 0, library::system::FontList},
    // Mouse cursor
    {u"マウスカーソル", u"", 0, media::MouseCursorFunction},
    // Windows
    {u"アクティブウィンドウの名前", u"", 0, gui::ActiveWindowNameFunction},
    {u"場所", u"", 0, gui::PlaceFunction},
    // Events
    {u"ドロップされたファイル", u"", 0, gui::DroppedFilesFunction},
    {u"選択されたファイル", u"", 0, gui::SelectedFilesFunction},
    {u"マウスの横", u"", 0, gui::MouseXFunction},
    {u"マウスの縦", u"", 0, gui::MouseYFunction},
    {u"画面のマウスの横", u"", 0, gui::ScreenMouseXFunction},
    {u"画面のマウスの縦", u"", 0, gui::ScreenMouseYFunction},
    {u"押したボタン", u"", 0, gui::PressedButtonFunction},
    {u"押したキー", u"", 0, gui::PressedKeyFunction},
    // Turtle graphics and colours
    {u"アイコンの横,カメの横", u"", 0, media::TurtleXFunction},
    {u"アイコンの縦,カメの縦", u"", 0, media::TurtleYFunction},
    {u"色", u"", 0, media::PixelColourFunction},
    {u"ＲＧＢ", u"", 0, media::RgbFunction},
    {u"ＨＬＳ", u"", 0, media::HlsFunction},
    {u"アイコンの色,カメの色", u"", 0, media::TurtleColourFunction},
    // Messages between programs
    {u"プログラム間メッセージ", u"", 0, native::LastMessage},
  };
  // The array converts into a span sized to the number of rows. The span refers to the static
  // storage, so it stays valid after the call returns.
  return kRows;
}

}  // namespace rvk::tables
