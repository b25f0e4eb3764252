// Starting and controlling other programs and reading what the system is, as the tables wire them.
//
// Commands that start programs or end the session ask the protection's system group first. What needs the
// desktop (the window list, key strokes, the screen) uses the X display through platform/x11_display.h, opened on
// first use; without one (a console, or a Wayland session without X) those names say why they cannot work.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::system {

// The environment (environment.cpp).
void EnvironmentVariable(Text& result, const Text& argument, engine::Engine& engine);  // 環境変数

// Starting programs (program_start.cpp).
void Start(engine::Statement& statement, engine::ProgramContext& context);         // 起動
void StartAndWait(engine::Statement& statement, engine::ProgramContext& context);  // 起動して待
// A command line of a file association (or an application name) started for a document: the argument "%1" (or
// "%L") becomes the document, which comes last when the line names it nowhere. False after reporting why it
// could not start.
bool StartForDocument(engine::Engine& engine, const Text& commandLine, const std::string& document);

// The session and the machine (power_commands.cpp).
void Restart(engine::Statement& statement, engine::ProgramContext& context);    // 再起動
void LogOff(engine::Statement& statement, engine::ProgramContext& context);     // ログオフ
void Standby(engine::Statement& statement, engine::ProgramContext& context);    // スタンバイ
void ForcedEnd(engine::Statement& statement, engine::ProgramContext& context);  // 強制終了

// What the system is (system_info.cpp).
void WindowsVersion(Text& result, const Text& argument, engine::Engine& engine);      // ウィンドウズのバージョン
void WindowsBuildNumber(Text& result, const Text& argument, engine::Engine& engine);  // ウィンドウズのビルド番号
void WindowsKind(Text& result, const Text& argument, engine::Engine& engine);         // ウィンドウズの種類
void ScreenWidth(Text& result, const Text& argument, engine::Engine& engine);         // 画面の幅
void ScreenHeight(Text& result, const Text& argument, engine::Engine& engine);        // 画面の高さ
void RunningProgramList(Text& result, const Text& argument, engine::Engine& engine);  // 起動中プログラム一覧
void FontList(Text& result, const Text& argument, engine::Engine& engine);            // フォント一覧
void Paste(Text& result, const Text& argument, engine::Engine& engine);               // 貼り付け

// Keys (key_commands.cpp).
void SendKeys(engine::Statement& statement, engine::ProgramContext& context);      // 入力
void SendKeyCodes(engine::Statement& statement, engine::ProgramContext& context);  // 入力２
void KeyState(Text& result, const Text& argument, engine::Engine& engine);          // キー状態

}  // namespace rvk::library::system
