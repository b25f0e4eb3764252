// The title a MIDI file names in its first track: the first text or track-name event of that track's first
// 5000 bytes, read as CP932.
#pragma once

#include <string_view>

#include "lang/text/text.h"

namespace rvk::media {

// From the file's bytes. Not a MIDI file: "MIDIファイルではありません"; no track: "トラックが見つかりません";
// short, damaged or without a title: empty.
Text MidiTitle(std::string_view bytes);

}  // namespace rvk::media
