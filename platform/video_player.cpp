#include "platform/video_player.hpp"

namespace platform {

void VideoPlayer::SetUrl(std::optional<std::string> url) {
  url_ = std::move(url);
  playing_ = false;  // a new address starts from its beginning, stopped
  events_.push_back({VideoCall::SetUrl, url_});
}

void VideoPlayer::Play() {
  playing_ = true;
  events_.push_back({VideoCall::Play, url_});
}

void VideoPlayer::Pause() {
  playing_ = false;
  events_.push_back({VideoCall::Pause, url_});
}

}  // namespace platform
