#pragma once
// The phone's video player as the screens see it: they give it an address and ask it to play or
// pause, and it records every call so tests can check what the app asked. What plays the video
// (the desktop's decoder, app/video_playback) shows its pictures here, for the carousel's
// surface to draw; without one the player only keeps the address and whether it plays.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixel_bytes.hpp"

namespace platform {

enum class VideoCall { SetUrl, Play, Pause };

struct VideoEvent {
  VideoCall call;
  std::optional<std::string> url;  // the address at the time of the call
};

// What the surface shows of the video.
enum class VideoShown {
  kNothing,      // no picture yet (or nothing plays it)
  kPicture,      // the latest decoded picture
  kUnavailable,  // it cannot be played: the poster and a line saying so
};

struct VideoPicture {
  int width = 0;
  int height = 0;
  PixelBytes rgba;
  std::uint64_t serial = 0;  // bumped with every new picture
};

class VideoPlayer {
 public:
  // An absent address is allowed: the player then shows nothing when asked to play.
  void SetUrl(std::optional<std::string> url);
  void Play();
  void Pause();

  const std::optional<std::string>& url() const { return url_; }
  bool is_playing() const { return playing_; }
  // Playing with an address to play.
  bool is_showing_video() const { return playing_ && url_ && !url_->empty(); }
  const std::vector<VideoEvent>& events() const { return events_; }

  // For what plays the video. A new address clears what was shown.
  void ShowPicture(int width, int height, PixelBytes rgba);
  void ShowUnavailable();
  VideoShown shown() const { return shown_; }
  const VideoPicture& picture() const { return picture_; }

  // Sound is off until the visitor turns it on.
  bool muted() const { return muted_; }
  void SetMuted(bool muted) { muted_ = muted; }

 private:
  std::optional<std::string> url_;
  bool playing_ = false;
  bool muted_ = true;
  std::vector<VideoEvent> events_;
  VideoShown shown_ = VideoShown::kNothing;
  VideoPicture picture_;
};

}  // namespace platform
