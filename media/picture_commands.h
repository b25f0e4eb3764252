// Pictures between objects, the screen, the clipboard and files: 画像コピー, 透過処理, the picture case of 保存,
// the JPEG settings and the program's mouse pointer.
#pragma once

#include <optional>
#include <string>

#include "lang/engine/engine.h"

namespace rvk::media {

void CopyPictureCommand(engine::Statement& statement, engine::ProgramContext& context);  // 画像コピー
void OverlayCommand(engine::Statement& statement, engine::ProgramContext& context);      // 透過処理

void JpegProgressiveSetting(engine::Statement& statement, engine::Engine& engine);  // JPEGプログレッシブは
void JpegQualitySetting(engine::Statement& statement, engine::Engine& engine);      // JPEG圧縮率は
void MouseCursorSetting(engine::Statement& statement, engine::Engine& engine);      // マウスカーソルは
void MouseCursorFunction(Text& result, const Text& argument, engine::Engine& engine);  // マウスカーソル

// 保存 of a window, picture box or image: whether the phrase names such an object (its picture is saved, not
// the phrase's value), and the bytes of the file `file` names, by its extension (.png, .jpg or .jpeg, anything
// else a bitmap); none after the failure was reported.
bool NamesPictureObject(engine::Engine& engine, TextView objectPhrase);
std::optional<std::string> PictureFileBytes(engine::Engine& engine, TextView objectPhrase, const Text& file);

}  // namespace rvk::media
