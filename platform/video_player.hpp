#pragma once
// The simulated video player: it keeps the address it was given and whether it plays, and
// records every call so tests can check what the app asked.

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class VideoCall { SetUrl, Play, Pause };

struct VideoEvent {
  VideoCall call;
  std::optional<std::string> url;  // the address at the time of the call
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

 private:
  std::optional<std::string> url_;
  bool playing_ = false;
  std::vector<VideoEvent> events_;
};

}  // namespace platform
