// The picture settings of one run: JPEG saving, the program's mouse pointer, the drawing lock.
#pragma once

#include "lang/text/text.h"

namespace rvk::media {

struct PictureSettings {
  bool progressive = false;  // JPEGプログレッシブ
  int jpegQuality = 0;       // JPEG圧縮率; 0 saves with 50
  int screenCursor = 0;      // マウスカーソル: the shape the program set for all its windows
  Text cursorFile;           // and, for 99, its picture file
  bool drawingLocked = false;  // 描画ロック
};

}  // namespace rvk::media
