/*
 * Reads the first track chunk, which must start right after a 14-byte header chunk, and scans its
 * first bytes for a meta event FF 01 or FF 03. The data of the first such event is decoded as
 * CP932, and the scan stops there.
 */
#include "media/playback/midi_title.h"

#include <algorithm>
#include <cstdint>

#include "library/encodings/cp932.h"

namespace rvk::media {

namespace {

constexpr size_t kSearchedBytes = 5000;

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

Text MidiTitle(std::string_view bytes) {
  if (bytes.size() <= 20) return {};
  if (bytes.substr(0, 4) != "MThd") return u"MIDIファイルではありません";
  if (bytes.substr(14, 4) != "MTrk") return u"トラックが見つかりません";
  const uint32_t length = BigEndian32(bytes, 18);
  // The length must fit in the bytes after the 22-byte header and chunk prefix; a length with the
  // top bit set is refused as damaged rather than wrapping.
  if (static_cast<int32_t>(length) < 0 || length > bytes.size() - 22) return {};
  const std::string_view track = bytes.substr(22, length);
  if (track.size() < 2) return {};
  // The scan stops two bytes short so that track[i + 1] stays in range; a start past byte 4998 of
  // the track is never tried.
  const size_t last = std::min(track.size() - 2, kSearchedBytes - 2);
  for (size_t i = 0; i <= last; ++i) {
    if (static_cast<unsigned char>(track[i]) != 0xFF || (track[i + 1] != 0x01 && track[i + 1] != 0x03)) continue;
    // A variable-length quantity: seven bits a byte, the high bit on every byte but the last.
    size_t at = i + 2;
    uint64_t size = 0;
    for (int count = 0;; ++count) {
      // Running off the track or a fifth length byte ends the search with empty text; no later
      // event is tried.
      if (at >= track.size() || count == 4) return {};
      const auto byte = static_cast<unsigned char>(track[at++]);
      size = (size << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) break;
    }
    if (size > track.size() - at) return {};
    return encodings::DecodeCp932(track.substr(at, size));
  }
  return {};
}

}  // namespace rvk::media
