#pragma once

#include "engine/math.hpp"
#include "platform/screen.hpp"

namespace engine {
class Input;
}

namespace app {

// The visitor's finger, driven by the mouse or the script: it presses, moves and lifts through
// the engine's input, and is also reported as the device's touches (one per frame, with its
// phase). A pinch adds a second finger mirrored around a centre: the screen's, unless given.
class Fingers {
 public:
  Fingers(engine::Input& input, engine::Vec2 screen_size) : input_(input), screen_(screen_size) {}

  // Screen positions: logical pixels, origin top-left, y down (as windows report them).
  void Down(engine::Vec2 position, bool pinch = false);
  void DownPinching(engine::Vec2 position, engine::Vec2 centre);
  void Move(engine::Vec2 position);
  void Up(engine::Vec2 position);
  bool down() const { return down_; }

  // Writes this frame's touches into the device screen; call once before each engine frame.
  void Publish(platform::Screen& screen);

 private:
  platform::ScreenPoint DevicePoint(engine::Vec2 position) const;

  engine::Input& input_;
  engine::Vec2 screen_;
  bool down_ = false;
  bool pinch_ = false;
  engine::Vec2 pinch_centre_;
  bool began_ = false;  // pressed since the last Publish
  bool ended_ = false;  // lifted since the last Publish
  engine::Vec2 position_;
  engine::Vec2 published_;  // where the finger was at the last Publish
};

}  // namespace app
