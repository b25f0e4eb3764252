// Properties of the media objects メディア, ＣＤ, ＭＩＤＩ, ＭＰ３ and ビデオ, read and set like those of windows.
#include "media/playback/media_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/text/width_and_kana.h"
#include "media/media_session.h"
#include "platform/path_mapping.h"

namespace rvk::media {

using namespace engine;
using Kind = MediaSession::Kind;

namespace {

// Seconds as minutes:seconds, two digits at least each (125 → 02:05).
Text TimeText(int64_t seconds) {
  // Negative seconds show as 00:00, and minutes never wrap into hours, so 3725 seconds gives
  // 62:05.
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text::FromUtf8(text);
}

Text Number(double value) { return NumberText(value); }

// Sends with reply: a failure is error 499 and an empty reply.
Text Ask(Engine& engine, MediaSession& media, const Text& command) {
  Text reply, error;
  if (!media.Commands().Send(command, reply, error)) {
    engine.ReportError(499, kStopIcon, error);
    return {};
  }
  return reply;
}

int64_t AskMs(Engine& engine, MediaSession& media, const Text& command) {
  // The reply is read as a number and truncated toward zero, so a reply of 1234.9 gives 1234 ms.
  return static_cast<int64_t>(ToNumber(Ask(engine, media, command)));
}

Text ValueText(Engine& engine, TextView phrase) { return engine.EvaluatePhrase(phrase); }

int64_t WholeValue(Engine& engine, TextView phrase) {
  // nearbyint rounds in the current rounding mode, ties to even by default, so 2.5 gives 2 and 3.5
  // gives 4.
  return static_cast<int64_t>(std::nearbyint(ToNumber(ValueText(engine, phrase))));
}

void Unknown(Engine& engine, const Text& property, Text* result) {
  // A read of an unknown property still gets a value after the 102 report.
  engine.ReportError(102, kWarningIcon, property);
  if (result) *result = u"True";
}

// Reads when `result` is given, else sets to `value`.
void CdProperty(Engine& engine, MediaSession& media, const Text& property, Text* result, TextView value) {
  if (property == u"状態" && result) {
    *result = media.Status();
  } else if (property == u"現在時間") {
    // In the tmsf format set when the CD starts, the reply is tt:mm:ss:ff, so "03:01:25:10" reads
    // as "01:25". A write keeps the current track prefix, here "03:", and appends the value as
    // written.
    const Text position = Ask(engine, media, u"status cdaudio position");
    if (result) {
      *result = position.size() > 3 ? position.substr(3, 5) : Text();
    } else {
      Ask(engine, media, u"play cdaudio from " + position.substr(0, 3) + ValueText(engine, value));
    }
  } else if (property == u"時間" && result) {
    // The first two characters of the position are the playing track, whose own mm:ss:ff length is
    // cut to mm:ss.
    const Text track = Ask(engine, media, u"status cdaudio position").substr(0, 2);
    *result = Ask(engine, media, u"status cdaudio length track " + track).substr(0, 5);
  } else if (property == u"総時間" && result) {
    *result = Ask(engine, media, u"status cdaudio length").substr(0, 5);
  } else if (property == u"トラック数" && result) {
    *result = Ask(engine, media, u"status cdaudio number of tracks");
  } else if (property == u"現在トラック") {
    if (result) {
      *result = Ask(engine, media, u"status cdaudio position").substr(0, 2);
    } else {
      // Jumps to the start of the given track, with the rounded number followed by :00:00:00.
      Ask(engine, media, u"play cdaudio from " + Number(WholeValue(engine, value)) + u":00:00:00");
    }
  } else {
    Unknown(engine, property, result);
  }
}

// Video and other media (seconds), MIDI (tenths of a second for 位置 and 長さ).
void PlainProperty(Engine& engine, MediaSession& media, bool midi, const Text& property, Text* result,
                   TextView value) {
  // The MIDI unit is 100 ms, so 12345 ms reads as 123.45 for MIDI and 12.345 otherwise. A write of
  // 7 becomes 700 ms or 7000 ms, so MIDI places are set in whole tenths.
  const double unit = midi ? 100.0 : 1000.0;
  if (property == u"状態" && result) {
    *result = media.Status();
  } else if (property == u"位置") {
    if (result) {
      *result = Number(static_cast<double>(AskMs(engine, media, u"status rvkmedia position")) / unit);
    } else {
      const int64_t place = WholeValue(engine, value) * static_cast<int64_t>(unit);
      Ask(engine, media, midi ? Text(u"stop rvkmedia") : Text(u"stop rvkmedia wait"));
      Ask(engine, media, u"play rvkmedia from " + Number(static_cast<double>(place)));
    }
  } else if (property == u"長さ" && result) {
    *result = Number(static_cast<double>(AskMs(engine, media, u"status rvkmedia length")) / unit);
  } else if (property == u"現在時間" && result) {
    *result = TimeText(std::llround(AskMs(engine, media, u"status rvkmedia position") / 1000.0));
  } else if (property == u"時間" && result) {
    *result = TimeText(std::llround(AskMs(engine, media, u"status rvkmedia length") / 1000.0));
  } else if (midi && property == u"タイトル" && result) {
    *result = media.midiTitle;
  } else {
    Unknown(engine, property, result);
  }
}

void Mp3Property(Engine& engine, MediaSession& media, const Text& property, Text* result, TextView value) {
  MediaPlayer* player = media.Commands().Find(u"rvkmedia");
  // The player is used only while the session holds an MP3, so the reads that need it give empty
  // text for other media.
  if (media.kind != Kind::kMp3) player = nullptr;
  auto fact = [&](const char* name) {
    if (!player) return Text();
    // The facts are fetched anew for each read.
    const std::map<std::string, std::string> facts = player->Facts();
    const auto found = facts.find(name);
    return found == facts.end() ? Text() : text::FromUtf8(found->second);
  };
  if (property == u"ファイル名") {
    if (result) {
      *result = media.mp3File;
      return;
    }
    // Opens the file for its properties without playing it.
    const Text name = ValueText(engine, value);
    // Setting the file name stops the current medium before opening the new file without a window.
    // On failure, 402 is reported and kind and mp3File are not updated here.
    media.StopMedium();
    Text error;
    if (!media.Commands().OpenFile(text::ToUtf8(platform::ToNativePath(name)), u"rvkmedia", 0, error)) {
      engine.ReportError(402, kWarningIcon, error);
      return;
    }
    media.kind = Kind::kMp3;
    media.mp3File = name;
  } else if (property == u"状態" && result) {
    *result = media.Status();
  } else if (property == u"位置") {
    if (result) {
      *result = player ? Number(static_cast<double>(player->PositionMs() / 1000)) : Text();
    } else if (player) {
      // A seek that fails leaves no report.
      player->Seek(WholeValue(engine, value) * 1000);
    }
  } else if ((property == u"長さ" || property == u"秒") && result) {
    *result = player ? Number(static_cast<double>(player->LengthMs() / 1000)) : Text();
  } else if (property == u"現在時間" && result) {
    *result = player ? TimeText(player->PositionMs() / 1000) : Text();
  } else if (property == u"時間" && result) {
    *result = player ? TimeText(player->LengthMs() / 1000) : Text();
  } else if ((property == u"タイトル" || property == u"アーティスト" || property == u"アルバム") && result) {
    *result = fact(property == u"タイトル" ? "title" : property == u"アーティスト" ? "artist" : "album");
  } else if (property == u"サンプルレート" && result) {
    *result = fact("rate");
  } else if (property == u"ビットレート" && result) {
    // The fact's number is divided by 1000 and rounded down, so 192500 gives 192.
    const Text bits = fact("bitrate");
    *result = bits.empty() ? Text() : Number(std::floor(ToNumber(bits) / 1000));
  } else if (property == u"スピーカ" && result) {
    *result = player ? (fact("channels") == u"2" ? Text(u"ステレオ") : Text(u"モノラル")) : Text();
  } else if ((property == u"ボリューム" || property == u"ボリューム左" || property == u"ボリューム右")) {
    if (result) {
      // The combined volume can be set but not read; reading it is reported as unknown.
      if (property == u"ボリューム") return Unknown(engine, property, result);
      *result = Number(property == u"ボリューム左" ? media.volumeLeft : media.volumeRight);
      return;
    }
    // Values are clamped to 0..100, so 150 stores 100. The combined property sets both sides, and
    // each side property sets only its own. The player gets the sides as fractions 0..1.
    const int64_t volume = std::clamp<int64_t>(WholeValue(engine, value), 0, 100);
    if (property != u"ボリューム右") media.volumeLeft = static_cast<int>(volume);
    if (property != u"ボリューム左") media.volumeRight = static_cast<int>(volume);
    if (player) player->SetVolume(media.volumeLeft / 100.0, media.volumeRight / 100.0);
  } else if (property == u"タイトル" || property == u"アーティスト" || property == u"アルバム" ||
             property == u"リリース年" || property == u"ジャンル" || property == u"コメント" ||
             property == u"レート" || property == u"モード" || property == u"再生速度" || property == u"ピッチ") {
    // Writing tags and changing the decoder's rate and pitch are not built yet.
    engine.ReportNotAvailable(u"ＭＰ３の" + property);
  } else {
    Unknown(engine, property, result);
  }
}

enum class Target { kNone, kCurrent, kCd, kMidi, kMp3, kVideo };

Target TargetOf(TextView object) {
  Text upper(object);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  // ASCII letters are upper-cased before widening, so the names are compared in their full-width
  // form whatever case was written.
  const Text wide = library::ToFullWidth(upper);
  if (wide == u"メディア") return Target::kCurrent;
  if (wide == u"ＣＤ") return Target::kCd;
  if (wide == u"ＭＩＤＩ") return Target::kMidi;
  if (wide == u"ＭＰ３") return Target::kMp3;
  if (wide == u"ビデオ" || wide == u"動画") return Target::kVideo;
  return Target::kNone;
}

void Dispatch(Engine& engine, Target target, const Text& property, Text* result, TextView value) {
  MediaSession& media = MediaOf(engine);
  // メディア resolves to the kind the session holds. With nothing open, a read gives empty text and a
  // write does nothing.
  if (target == Target::kCurrent) {
    switch (media.kind) {
      case Kind::kNone:
        if (result) result->clear();
        return;
      case Kind::kCd: target = Target::kCd; break;
      case Kind::kMidi: target = Target::kMidi; break;
      case Kind::kMp3: target = Target::kMp3; break;
      // Media opened as plain commands use the video properties.
      case Kind::kMci: target = Target::kVideo; break;
    }
  }
  switch (target) {
    case Target::kCd: return CdProperty(engine, media, property, result, value);
    case Target::kMidi: return PlainProperty(engine, media, true, property, result, value);
    case Target::kMp3: return Mp3Property(engine, media, property, result, value);
    // Video and 動画 land here as plain non-MIDI media.
    default: return PlainProperty(engine, media, false, property, result, value);
  }
}

}  // namespace

bool TryMediaProperty(Engine& engine, const PropertyPath& path, Text* result, TextView value) {
  const Target target = TargetOf(path.object);
  // Only objects that are not media objects return false. A media object returns true even for an
  // unknown property, after the 102 report.
  if (target == Target::kNone) return false;
  Dispatch(engine, target, path.property, result, value);
  return true;
}

}  // namespace rvk::media
