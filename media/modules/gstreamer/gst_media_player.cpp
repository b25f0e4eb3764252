// librvkplayback.so: one medium on GStreamer's playbin, in this process. Every call comes from the GUI thread;
// GStreamer's own threads only post to the bus, which Mode() reads.
#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "media/playback/media_player.h"

namespace rvk::media {
namespace {

// Open waits up to 60 s for the pipeline to settle; each seek waits up to 5 s.
constexpr GstClockTime kOpenTimeout = 60 * GST_SECOND;  // a MIDI file loads its sound font first
constexpr GstClockTime kSeekTimeout = 5 * GST_SECOND;

// Either variable being set at all counts as a display.
bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// A fakesink with sync on consumes buffers at clock pace, so a medium without a device still takes
// its real time and reaches its end.
GstElement* PacedFakeSink() {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

// Copies the error's message, or a fallback text when there is none, and frees both parsed parts.
std::string ErrorText(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  std::string text = error && error->message ? error->message : "the medium cannot be played";
  if (error) g_error_free(error);
  g_free(debug);
  return text;
}

class GstMediaPlayer final : public MediaPlayer {
 public:
  // The pipeline goes to NULL before it is unreffed so its threads stop. bus_ is released only
  // together with the pipeline because Open sets it right after the pipeline.
  ~GstMediaPlayer() override {
    if (pipeline_) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      gst_object_unref(bus_);
      gst_object_unref(pipeline_);
    }
    if (tags_) gst_tag_list_unref(tags_);
    if (balance_) gst_object_unref(balance_);
  }

  // On any failure after pipeline_ is made, the partly built player is left for the destructor to
  // free.
  bool Open(const PlayerRequest& request, std::string& error) {
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    if (!pipeline_) return Fail(error, "GStreamer's playbin is not installed");
    bus_ = gst_element_get_bus(pipeline_);
    std::string uri;
    // A CD plays from track 1. request.path is taken as the device name and handed to the source
    // in OnSourceSetup.
    if (request.cd) {
      uri = "cdda://1";
      device_ = request.path ? request.path : "";
      g_signal_connect(pipeline_, "source-setup", G_CALLBACK(&GstMediaPlayer::OnSourceSetup), this);
    } else {
      path_ = request.path;
      gchar* fileUri = gst_filename_to_uri(request.path, nullptr);
      if (!fileUri) return Fail(error, std::string("not a file name: ") + request.path);
      uri = fileUri;
      g_free(fileUri);
    }
    g_object_set(pipeline_, "uri", uri.c_str(), nullptr);
    // Without a device, audio goes to the paced fake sink instead of a real output.
    if (!request.useDevice) g_object_set(pipeline_, "audio-sink", PacedFakeSink(), nullptr);
    // Sound goes through a balance of its own, so that the left and right volumes can differ.
    if (GstElement* sides = gst_parse_bin_from_description(
            "audioconvert ! audio/x-raw,channels=2 ! audiopanorama name=balance method=simple ! audioconvert", TRUE,
            nullptr)) {
      // If this bin cannot be built, balance_ stays null and SetVolume falls back to the plain
      // playbin volume.
      balance_ = gst_bin_get_by_name(GST_BIN(sides), "balance");
      g_object_set(pipeline_, "audio-filter", sides, nullptr);
    }
    if (request.window != 0) {
      // The first sink that can draw into a window of this display. With none, the video plays unseen rather
      // than letting playbin try sinks of its own choice.
      GstElement* chosen = nullptr;
      for (const char* name : {"xvimagesink", "ximagesink"}) {
        GstElement* sink = gst_element_factory_make(name, nullptr);
        if (!sink) continue;
        // ref_sink takes the floating reference, so a rejected sink can be unreffed after its
        // trial state change.
        gst_object_ref_sink(sink);
        // Reaching READY shows the sink can open this display.
        if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
          chosen = sink;
          break;
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
      }
      if (chosen) {
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(chosen), static_cast<guintptr>(request.window));
        // overlay_ keeps no reference of its own; it stays valid because playbin holds the sink.
        overlay_ = GST_VIDEO_OVERLAY(chosen);
        g_object_set(pipeline_, "video-sink", chosen, nullptr);
        gst_object_unref(chosen);  // playbin holds it now
      } else {
        g_object_set(pipeline_, "video-sink", PacedFakeSink(), nullptr);
      }
    } else if (!HasDisplay() || !request.useDevice) {
      g_object_set(pipeline_, "video-sink", PacedFakeSink(), nullptr);
    }
    // Ready to play, at the start: the medium's type, length and tags are known from here on.
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE && !TakeError(error)) {
      return Fail(error, "the medium cannot be opened");
    }
    // Returns false with `error` set on a posted error or when the pipeline does not settle in
    // time.
    if (!WaitSettled(kOpenTimeout, error)) return false;
    return true;
  }

  // fromMs ≥ 0 seeks first; a negative value resumes from the current place. After the end, a
  // negative value returns true without playing and the mode stays stopped.
  bool Play(int64_t fromMs, std::string& error) override {
    // Draining first makes a posted end of stream visible in atEnd_ before deciding.
    Drain();
    if (fromMs >= 0) {
      if (!SeekTo(fromMs)) return Fail(error, "the medium cannot go to that place");
      atEnd_ = false;
    } else if (atEnd_) {
      return true;  // played to its end: nothing is left to play from here
    }
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      if (!TakeError(error)) error = "the medium cannot be played";
      return false;
    }
    mode_ = PlayerMode::kPlaying;
    return true;
  }

  // Pausing a stopped medium keeps kStopped.
  void Pause() override {
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (mode_ == PlayerMode::kPlaying) mode_ = PlayerMode::kPaused;
  }

  // Stop only pauses, so the medium stays open at its place and a later Play(-1) continues from
  // there.
  void Stop() override {
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    mode_ = PlayerMode::kStopped;
  }

  bool Seek(int64_t ms) override {
    if (!SeekTo(ms)) return false;
    atEnd_ = false;
    return true;
  }

  PlayerMode Mode() override {
    Drain();
    return mode_;
  }

  // At the end this reports the length. When the query fails it returns the last known position,
  // which SeekTo also records.
  int64_t PositionMs() override {
    Drain();
    if (atEnd_) return LengthMs();
    gint64 position = 0;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) return lastPositionMs_;
    lastPositionMs_ = static_cast<int64_t>(position / GST_MSECOND);
    return lastPositionMs_;
  }

  // The duration is cached once it is positive, so later calls skip the query.
  int64_t LengthMs() override {
    gint64 duration = 0;
    if (lengthMs_ <= 0 && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) && duration > 0) {
      lengthMs_ = static_cast<int64_t>(duration / GST_MSECOND);
    }
    if (lengthMs_ > 0) return lengthMs_;
    // A stream without an index (an MP3 file without its frame table) tells its length only after playing a
    // while; until then the file's size at its bit rate estimates it.
    Drain();
    guint bitrate = 0;
    if (tags_ && (gst_tag_list_get_uint(tags_, GST_TAG_BITRATE, &bitrate) ||
                  gst_tag_list_get_uint(tags_, GST_TAG_NOMINAL_BITRATE, &bitrate)) && bitrate > 0) {
      GStatBuf info;
      if (!path_.empty() && g_stat(path_.c_str(), &info) == 0) {
        // For example, 4,000,000 bytes at 128000 bit/s gives 4e6 × 8000 / 128000 = 250000 ms.
        return static_cast<int64_t>(static_cast<double>(info.st_size) * 8000.0 / bitrate);
      }
    }
    return 0;
  }

  // Reads the current caps of the first video stream. It returns false without video or before
  // caps are negotiated.
  bool VideoSize(int& width, int& height) override {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(pipeline_, "get-video-pad", 0, &pad);
    if (!pad) return false;
    bool found = false;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
      const GstStructure* structure = gst_caps_get_structure(caps, 0);
      found = gst_structure_get_int(structure, "width", &width) && gst_structure_get_int(structure, "height", &height);
      gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return found;
  }

  void PlaceVideo(int x, int y, int width, int height) override {
    if (overlay_) gst_video_overlay_set_render_rectangle(overlay_, x, y, width, height);
  }

  // Only the tags received so far are used, and only the year of a date. The rate and channels
  // come from the first audio stream's current caps.
  std::map<std::string, std::string> Facts() override {
    Drain();
    std::map<std::string, std::string> facts;
    if (tags_) {
      const struct {
        const char* tag;
        const char* name;
      } kTexts[] = {{GST_TAG_TITLE, "title"},     {GST_TAG_ARTIST, "artist"},   {GST_TAG_ALBUM, "album"},
                    {GST_TAG_COMMENT, "comment"}, {GST_TAG_GENRE, "genre"}};
      for (const auto& row : kTexts) {
        gchar* value = nullptr;
        // A missing tag adds no entry to the map.
        if (gst_tag_list_get_string(tags_, row.tag, &value)) facts[row.name] = value;
        g_free(value);
      }
      GstDateTime* date = nullptr;
      GDate* day = nullptr;
      if (gst_tag_list_get_date_time(tags_, GST_TAG_DATE_TIME, &date)) {
        facts["date"] = std::to_string(gst_date_time_get_year(date));
        gst_date_time_unref(date);
      } else if (gst_tag_list_get_date(tags_, GST_TAG_DATE, &day)) {
        facts["date"] = std::to_string(g_date_get_year(day));
        g_date_free(day);
      }
      guint bitrate = 0;
      if (gst_tag_list_get_uint(tags_, GST_TAG_BITRATE, &bitrate) ||
          gst_tag_list_get_uint(tags_, GST_TAG_NOMINAL_BITRATE, &bitrate)) {
        facts["bitrate"] = std::to_string(bitrate);
      }
    }
    GstPad* pad = nullptr;
    g_signal_emit_by_name(pipeline_, "get-audio-pad", 0, &pad);
    if (pad) {
      if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        int rate = 0, channels = 0;
        if (gst_structure_get_int(structure, "rate", &rate)) facts["rate"] = std::to_string(rate);
        if (gst_structure_get_int(structure, "channels", &channels)) facts["channels"] = std::to_string(channels);
        gst_caps_unref(caps);
      }
      gst_object_unref(pad);
    }
    return facts;
  }

  // Without the balance element, the two sides are averaged; for example, 1.0 and 0.5 give 0.75.
  // With it, the louder side sets the volume and SideBalance sets the panorama.
  void SetVolume(double left, double right) override {
    if (!balance_) {
      g_object_set(pipeline_, "volume", (left + right) / 2.0, nullptr);
      return;
    }
    g_object_set(pipeline_, "volume", std::max(left, right), nullptr);
    g_object_set(balance_, "panorama", static_cast<gfloat>(SideBalance(left, right)), nullptr);
  }

  // The track count is the duration in the "track" format. It is 0 when that format is not
  // registered or the query fails.
  int TrackCount() override {
    const GstFormat track = gst_format_get_by_nick("track");
    gint64 count = 0;
    if (track == GST_FORMAT_UNDEFINED || !gst_element_query_duration(pipeline_, track, &count)) return 0;
    return static_cast<int>(count);
  }

  // Every track is reported as starting at 0 and lasting the whole medium's length.
  int64_t TrackStartMs(int) override { return 0; }
  int64_t TrackLengthMs(int) override { return LengthMs(); }

 private:
  // Connected only for a CD. The device is set only on sources that have a "device" property.
  static void OnSourceSetup(GstElement*, GstElement* source, gpointer self) {
    auto* player = static_cast<GstMediaPlayer*>(self);
    if (!player->device_.empty() && g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device")) {
      g_object_set(source, "device", player->device_.c_str(), nullptr);
    }
  }

  static bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
  }

  // The first list is kept as is. Later lists merge in with KEEP, so values seen first win, and
  // both of the old lists are released.
  void KeepTags(GstMessage* message) {
    GstTagList* list = nullptr;
    gst_message_parse_tag(message, &list);
    if (!tags_) {
      tags_ = list;
      return;
    }
    GstTagList* merged = gst_tag_list_merge(tags_, list, GST_TAG_MERGE_KEEP);
    gst_tag_list_unref(tags_);
    gst_tag_list_unref(list);
    tags_ = merged;
  }

  // Reads what the medium posted: its end, errors, tags.
  void Drain() {
    // gst_bus_pop does not block, so this only handles messages already posted.
    while (GstMessage* message = gst_bus_pop(bus_)) {
      Handle(message);
      gst_message_unref(message);
    }
  }

  void Handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
      // Pausing at the end keeps the pipeline at its last place. atEnd_ then makes Play(-1) do
      // nothing and PositionMs report the length.
      case GST_MESSAGE_EOS:
        atEnd_ = true;
        mode_ = PlayerMode::kStopped;
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        break;
      case GST_MESSAGE_ERROR:
        // The error is kept until TakeError hands it out.
        lastError_ = ErrorText(message);
        mode_ = PlayerMode::kStopped;
        break;
      case GST_MESSAGE_TAG:
        KeepTags(message);
        break;
      default:
        break;
    }
  }

  // Drains first, then returns the pending error once and clears it.
  bool TakeError(std::string& error) {
    Drain();
    if (lastError_.empty()) return false;
    error = lastError_;
    lastError_.clear();
    return true;
  }

  // Waits until the pipeline has finished changing state (or failed).
  bool WaitSettled(GstClockTime timeout, std::string& error) {
    // Tags are handled during the wait, so tags posted while opening are kept before Open returns.
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_TAG);
    // The deadline is in microseconds on the monotonic clock.
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeout / GST_USECOND);
    for (;;) {
      GstState state = GST_STATE_NULL;
      GstState pending = GST_STATE_NULL;
      // A zero timeout makes this a non-blocking check. A state already settled with no error ends
      // the wait at once.
      if (gst_element_get_state(pipeline_, &state, &pending, 0) == GST_STATE_CHANGE_SUCCESS &&
          pending == GST_STATE_VOID_PENDING && lastError_.empty()) {
        return true;
      }
      const gint64 left = deadline - g_get_monotonic_time();
      if (left <= 0) return Fail(error, "the medium did not open in time");
      // Waits at most the time left. A null message loops back to check the state and the deadline
      // again.
      GstMessage* message = gst_bus_timed_pop_filtered(bus_, static_cast<GstClockTime>(left) * GST_USECOND, types);
      if (!message) continue;
      const bool done = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
      Handle(message);
      gst_message_unref(message);
      if (TakeError(error)) return false;
      if (done) return true;
    }
  }

  bool SeekTo(int64_t ms) {
    // A negative place is clamped to the start.
    if (ms < 0) ms = 0;
    if (!gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                 static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 static_cast<gint64>(ms) * GST_MSECOND)) {
      return false;
    }
    std::string ignored;
    // The result of the wait is ignored, so a slow settle still counts as a done seek, and the
    // position is recorded as the one requested.
    WaitSettled(kSeekTimeout, ignored);
    lastPositionMs_ = ms;
    return true;
  }

  GstElement* pipeline_ = nullptr;
  GstBus* bus_ = nullptr;
  GstVideoOverlay* overlay_ = nullptr;
  GstElement* balance_ = nullptr;  // the audiopanorama of the sound filter
  GstTagList* tags_ = nullptr;
  std::string device_;
  std::string path_;
  std::string lastError_;
  PlayerMode mode_ = PlayerMode::kStopped;
  bool atEnd_ = false;
  int64_t lengthMs_ = 0;
  int64_t lastPositionMs_ = 0;
};

}  // namespace
}  // namespace rvk::media

extern "C" __attribute__((visibility("default"))) rvk::media::MediaPlayer* rvk_media_player_open(
    const rvk::media::PlayerRequest& request) {
  auto fail = [&](const std::string& why) -> rvk::media::MediaPlayer* {
    if (request.error && request.errorSize > 0) std::snprintf(request.error, request.errorSize, "%s", why.c_str());
    return nullptr;
  };
  GError* initError = nullptr;
  // GStreamer is initialised on every open. gst_init_check returns true at once once it has
  // succeeded.
  if (!gst_init_check(nullptr, nullptr, &initError)) {
    const std::string why = initError && initError->message ? initError->message : "GStreamer cannot start";
    if (initError) g_error_free(initError);
    return fail(why);
  }
  auto player = std::make_unique<rvk::media::GstMediaPlayer>();
  std::string error;
  // On failure the unique_ptr destroys the partly opened player before the message is copied out.
  if (!player->Open(request, error)) return fail(error);
  return player.release();
}
