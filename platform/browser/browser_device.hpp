#pragma once
// The device the app asks of, answered by the browser it runs in: the Geolocation API for the
// position and its permission, the page's network state, links opened in a new tab or by the
// phone's own handlers, a hidden input standing in for the on-screen keyboard, and an HTML
// video element over the rectangle the app shows its video in. Call Poll() once per frame.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/screen.hpp"
#include "platform/video_player.hpp"

namespace platform {

class BrowserDevice {
 public:
  // `location_permission` is the runtime permission the browser's position prompt stands for.
  BrowserDevice(Device& device, VideoPlayer& video, Log& log, std::string location_permission);
  BrowserDevice(const BrowserDevice&) = delete;
  BrowserDevice& operator=(const BrowserDevice&) = delete;

  // Takes what the browser reported since the last frame, and hands it what the app asked.
  void Poll();
  // The text field that has the focus while the on-screen keyboard is up, if any; set before
  // Poll(). The hidden input then mirrors it, and its news go to `field_typed`: the whole text,
  // and true when the visitor pressed Enter.
  struct FocusedField {
    const void* id = nullptr;
    std::string text;
    bool secure = false;
  };
  void SetFocusedField(std::optional<FocusedField> field) { field_ = std::move(field); }
  std::function<void(const std::string& text, bool submitted)> field_typed;
  // Where the video is drawn, in screen pixels from the top-left; none while no video is shown.
  void ShowVideoAt(std::optional<ScreenRect> rect);

 private:
  void PollPosition();
  void PollKeyboard();
  void PollVideo();

  Device& device_;
  VideoPlayer& video_;
  Log& log_;
  std::string location_permission_;
  std::size_t prompts_seen_ = 0;
  std::size_t openings_seen_ = 0;
  int position_serial_ = 0;
  int keyboard_serial_ = 0;
  bool keyboard_shown_ = false;
  std::optional<FocusedField> field_;
  const void* field_shown_ = nullptr;
  std::optional<ScreenRect> video_rect_;
  std::optional<std::string> video_url_;
};

}  // namespace platform
