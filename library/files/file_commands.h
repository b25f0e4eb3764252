// The file, folder and drive commands and functions, as the command and function tables wire them.
//
// File names are written the language's way ("\" or "/", a drive letter is dropped: library/files/paths.h) and
// files are read and written in CP932 unless an option names another encoding. Every command that changes files
// asks the protection setting first (file group), and none of them writes, moves or deletes the registry store.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::files {

// Reading files (file_reading.cpp).
void OpenFile(Text& result, const Text& argument, engine::Engine& engine);      // 開け (function)
void OpenEucFile(Text& result, const Text& argument, engine::Engine& engine);   // ＥＵＣで開け
void OpenJisFile(Text& result, const Text& argument, engine::Engine& engine);   // ＪＩＳで開け

// Writing files (file_saving.cpp).
void Save(engine::Statement& statement, engine::ProgramContext& context);        // 保存
void AppendSave(engine::Statement& statement, engine::ProgramContext& context);  // 追加保存

// Paths (path_functions.cpp).
void FolderOnly(Text& result, const Text& argument, engine::Engine& engine);          // フォルダだけ
void NameOnly(Text& result, const Text& argument, engine::Engine& engine);            // 名前だけ
void ExtensionOnly(Text& result, const Text& argument, engine::Engine& engine);       // 拡張子だけ
void RelativePathOf(Text& result, const Text& argument, engine::Engine& engine);      // 相対パス

// Listing (listing.cpp).
void FileList(Text& result, const Text& argument, engine::Engine& engine);       // ファイル一覧
void FolderList(Text& result, const Text& argument, engine::Engine& engine);     // フォルダ一覧
void AllFileList(Text& result, const Text& argument, engine::Engine& engine);    // 全ファイル一覧
void AllFolderList(Text& result, const Text& argument, engine::Engine& engine);  // 全フォルダ一覧
void FindFile(Text& result, const Text& argument, engine::Engine& engine);       // ファイル検索
void FindFolder(Text& result, const Text& argument, engine::Engine& engine);     // フォルダ検索

// Drives (drives.cpp).
void FindDrive(Text& result, const Text& argument, engine::Engine& engine);  // ドライブ検索
void DriveList(Text& result, const Text& argument, engine::Engine& engine);  // ドライブ一覧

// Sizes, dates and attributes (attributes.cpp).
void FileSize(Text& result, const Text& argument, engine::Engine& engine);        // ファイルサイズ
void FileModified(Text& result, const Text& argument, engine::Engine& engine);    // ファイル更新日
void FileAttribute(Text& result, const Text& argument, engine::Engine& engine);   // ファイル属性
void ByteSizeText(Text& result, const Text& argument, engine::Engine& engine);    // ファイルサイズ形式
void SetFileAttribute(engine::Statement& statement, engine::ProgramContext& context);  // ファイル属性変更

// Special folders (known_folders.cpp).
void ProgramFolder(Text& result, const Text& argument, engine::Engine& engine);       // 今の位置
void ProgramFileName(Text& result, const Text& argument, engine::Engine& engine);     // アプリのファイル名
void WindowsFolder(Text& result, const Text& argument, engine::Engine& engine);       // ウィンドウズフォルダ
void SystemFolder(Text& result, const Text& argument, engine::Engine& engine);        // システムフォルダ
void TemporaryFolder(Text& result, const Text& argument, engine::Engine& engine);     // テンポラリフォルダ
void DesktopFolder(Text& result, const Text& argument, engine::Engine& engine);       // デスクトップフォルダ
void DocumentsFolder(Text& result, const Text& argument, engine::Engine& engine);     // マイドキュメントフォルダ
void FavoritesFolder(Text& result, const Text& argument, engine::Engine& engine);     // お気に入りフォルダ
void StartMenuFolder(Text& result, const Text& argument, engine::Engine& engine);     // スタートメニューフォルダ
void ProgramsFolder(Text& result, const Text& argument, engine::Engine& engine);      // プログラムフォルダ
void StartupFolder(Text& result, const Text& argument, engine::Engine& engine);       // スタートアップフォルダ
void SendToFolder(Text& result, const Text& argument, engine::Engine& engine);        // 送るフォルダ
void ProgramFilesFolder(Text& result, const Text& argument, engine::Engine& engine);  // プログラムファイルフォルダ

// Copy, move, delete, rename (file_operations.cpp) and backup (backup.cpp).
void Copy(engine::Statement& statement, engine::ProgramContext& context);    // コピー
void Move(engine::Statement& statement, engine::ProgramContext& context);    // 移動
void Delete(engine::Statement& statement, engine::ProgramContext& context);  // 削除
void Rename(engine::Statement& statement, engine::ProgramContext& context);  // 変更
void Backup(engine::Statement& statement, engine::ProgramContext& context);  // バックアップ

// Opening a document with the desktop's application for it (documents.cpp).
void OpenDocument(engine::Statement& statement, engine::ProgramContext& context);  // 開け (command)

// 作れ: folders and shortcuts here; the object kinds belong to the GUI object system (creation.cpp).
void Make(engine::Statement& statement, engine::ProgramContext& context);  // 作れ

}  // namespace rvk::library::files
