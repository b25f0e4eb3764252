#include "media/playback/playback_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "lang/engine/binding.h"
#include "lang/reader/particles.h"
#include "lang/text/utf.h"
#include "media/media_session.h"
#include "media/playback/midi_title.h"
#include "media/printing/print_backend.h"
#include "gui/core/object_system.h"
#include "platform/path_mapping.h"

namespace rvk::media {

using namespace engine;
using Kind = MediaSession::Kind;
using PlayState = MediaSession::PlayState;

namespace {

Text LowerAscii(TextView text) {
  Text lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

Text Trimmed(const Text& text) {
  const size_t first = text.find_first_not_of(u" 　\t");
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(u" 　\t") - first + 1);
}

// Sends a command whose failure only the caller's result shows.
bool Send(MediaSession& media, const Text& command, Text& error) {
  Text reply;
  return media.Commands().Send(command, reply, error);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// CD: the drive and track phrases; a drive letter names no device here, so only a device path is passed on.
bool PlayCd(Statement& statement, Engine& engine, MediaSession& media, Text& error) {
  Text of = u"の", drive = u"ドライブ", track = u"トラック";
  BindParticles(statement, {&of, &drive, &track});
  Text drivePath;
  if (!drive.empty()) drivePath = engine.EvaluatePhrase(drive);
  const std::string device = drivePath.substr(0, 5) == u"/dev/" ? text::ToUtf8(drivePath) : std::string();
  if (!media.Commands().OpenCd(device, u"cdaudio", error)) return false;
  media.kind = Kind::kCd;
  Send(media, u"set cdaudio time format tmsf", error);
  Text play = u"play cdaudio";
  if (!track.empty()) {
    const double number = engine.EvaluateNumber(track);
    play += u" from " + text::FromUtf8(std::to_string(static_cast<int16_t>(number)));
  }
  return Send(media, play, error);
}

void PlayMedium(Statement& statement, ProgramContext& context, bool repeated) {
  Engine& engine = *context.Engine;
  MediaSession& media = MediaOf(engine);
  media.StopMedium();
  Text error;
  bool started = false;
  const Text upper = Trimmed(statement.Operand);
  if (upper.substr(0, 2) == u"ＣＤ" || upper.substr(0, 2) == u"CD" || LowerAscii(upper.substr(0, 2)) == u"cd") {
    started = PlayCd(statement, engine, media, error);
  } else {
    const Text name = Trimmed(engine.EvaluatePhrase(statement.Operand));
    const size_t dot = name.rfind(u'.');
    const Text extension = dot == Text::npos ? Text() : LowerAscii(TextView(name).substr(dot + 1));
    const std::string path = text::ToUtf8(platform::ToNativePath(name));
    if (LowerAscii(name).ends_with(u"_win")) {
      return;  // a sound the system registered for an event: there is no such registry here
    }
    if (extension == u"wav") {
      // A short sound plays beside the medium, without a check that it exists; repeating waits for its end.
      media.PlaySound(path, repeated);
      return;
    }
    std::error_code missing;
    if (name.empty() || !std::filesystem::is_regular_file(path, missing)) {
      engine.ReportError(201, kStopIcon, name);
      return;
    }
    if (extension == u"mid" || extension == u"rim") {
      media.midiTitle = MidiTitle(ReadBytes(path));
      media.kind = Kind::kMidi;
      started = media.Commands().OpenFile(path, u"rvkmedia", 0, error) && Send(media, u"play rvkmedia", error);
      Text ignored;
      if (started) Send(media, u"set rvkmedia time format milliseconds", ignored);
    } else if (!media.mp3ThroughMci &&
               (extension == u"mp3" || extension == u"mp2" || extension == u"mp1" || extension == u"rmp")) {
      if (!media.Commands().OpenFile(path, u"rvkmedia", 0, error)) {
        // As the MP3 player could not open it, this and every later MP3 file is played as a plain medium, which
        // here is the same decoder: the report of the failure stands for both.
        engine.ReportError(402, kWarningIcon, error);
        media.mp3ThroughMci = true;
        return;
      }
      media.mp3File = name;
      media.kind = Kind::kMp3;
      started = Send(media, u"play rvkmedia from 0", error);
    } else {
      // A video shows inside the object of the で phrase when one is named, else in a window of its own.
      Text with = u"で";
      BindParticles(statement, {&with});
      const gui::GuiObject* parent = nullptr;
      if (!with.empty() && engine.ObjectsIfAny() && engine.ObjectsIfAny()->HasObjects()) {
        parent = engine.ObjectsIfAny()->Peek(with);
      }
      const uint64_t window = parent ? NativeWindowOf(parent->handle) : 0;
      started = media.Commands().OpenFile(path, u"rvkmedia", window, error);
      media.kind = Kind::kMci;
      if (started && parent && parent->kind == gui::ObjectKind::kPicture) {
        // The video fills the picture box.
        Text width, height, ignored;
        engine.ObjectsIfAny()->TryGetProperty(with + u"の幅", {}, width);
        engine.ObjectsIfAny()->TryGetProperty(with + u"の高さ", {}, height);
        Send(media, u"put rvkmedia window at 0 0 " + width + u" " + height, ignored);
      }
      Text ignored;
      if (started) Send(media, u"set rvkmedia time format milliseconds", ignored);
      started = started && Send(media, u"play rvkmedia from 0", error);
    }
  }
  if (!started) {
    engine.ReportError(499, kStopIcon, error);
    return;
  }
  media.playState = PlayState::kPlaying;
  if (repeated) media.repeat = true;
}

TextView AliasOf(Kind kind) { return kind == Kind::kCd ? TextView(u"cdaudio") : TextView(u"rvkmedia"); }

}  // namespace

void Play(Statement& statement, ProgramContext& context) { PlayMedium(statement, context, false); }

void PlayRepeatedly(Statement& statement, ProgramContext& context) { PlayMedium(statement, context, true); }

void Pause(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // Pausing the program is the hosting editor's; without one there is nothing to pause.
  if (Trimmed(statement.Operand) == u"プログラム") return;
  MediaSession& media = MediaOf(engine);
  if (media.kind == Kind::kNone) return;
  Text error;
  if (media.playState == PlayState::kPlaying) {
    Send(media, u"pause " + Text(AliasOf(media.kind)), error);
    media.playState = PlayState::kPaused;
  } else if (media.playState == PlayState::kPaused) {
    Send(media, u"resume " + Text(AliasOf(media.kind)), error);
    media.playState = PlayState::kPlaying;
  }
}

void Resume(Statement&, ProgramContext& context) {
  MediaSession& media = MediaOf(*context.Engine);
  Text error;
  switch (media.kind) {
    case Kind::kNone: return;
    case Kind::kCd: Send(media, u"play cdaudio", error); break;
    case Kind::kMidi: Send(media, u"play rvkmedia", error); break;
    case Kind::kMci:
    case Kind::kMp3: Send(media, u"resume rvkmedia", error); break;
  }
  media.playState = PlayState::kPlaying;
}

void Stop(Statement&, ProgramContext& context) { MediaOf(*context.Engine).StopMedium(); }

void SendMediaCommand(Engine& engine, const Text& command) {
  Text reply, error;
  if (!MediaOf(engine).Commands().Send(command, reply, error)) {
    engine.ReportError(499, kStopIcon, error);
    reply.clear();
  }
  engine.Answer = reply;
}

}  // namespace rvk::media
