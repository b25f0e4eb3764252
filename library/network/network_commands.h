// The transfer commands and the page function: ダウンロード and ＨＴＴＰでダウンロード fetch http and https addresses
// themselves (url_transfer.h); every other address, and every アップロード, goes to the FTP object (ftp_object.h).
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::network {

void Download(engine::Statement& statement, engine::ProgramContext& context);      // ダウンロード
void Upload(engine::Statement& statement, engine::ProgramContext& context);        // アップロード
void HttpDownload(Text& result, const Text& argument, engine::Engine& engine);     // ＨＴＴＰでダウンロード

}  // namespace rvk::library::network
