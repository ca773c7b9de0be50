/*
 * SetUrl, Play and Pause change the state and append an event with the address then in force,
 * while the two Show methods touch only what the surface draws.
 */
#include "platform/video_player.hpp"

namespace platform {

void VideoPlayer::SetUrl(std::optional<std::string> url) {
  if (url != url_) {
    shown_ = VideoShown::kNothing;
    picture_.rgba = {};
    picture_.width = picture_.height = 0;
    // Counts on rather than restarting, so a cleared picture also differs from the last serial
    // seen.
    ++picture_.serial;
  }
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

void VideoPlayer::ShowPicture(int width, int height, PixelBytes rgba) {
  picture_.width = width;
  picture_.height = height;
  picture_.rgba = std::move(rgba);
  ++picture_.serial;
  shown_ = VideoShown::kPicture;
}

void VideoPlayer::ShowUnavailable() {
  shown_ = VideoShown::kUnavailable;
}

}  // namespace platform
