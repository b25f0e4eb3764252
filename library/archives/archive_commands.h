// 圧縮 and 解凍: packing files into archives and unpacking them, with libarchive (platform/libarchive_api.h).
//
// ZIP and TAR (plain, gzip, bzip2, xz, compress) are written; LZH, CAB, TAR, ZIP, 7z and RAR are read, their kind
// told by the content when the extension does not say. Packing into an existing archive keeps the entries it
// does not replace; the archive is written whole beside its place and renamed into it. Unpacking never writes
// outside its folder (platform/extraction_folder.h) and stops at a size and a count no honest archive needs.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::archives {

void Pack(engine::Statement& statement, engine::ProgramContext& context);    // 圧縮
void Unpack(engine::Statement& statement, engine::ProgramContext& context);  // 解凍

}  // namespace rvk::library::archives
