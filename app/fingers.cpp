/*
 * Keeps the state of one finger, passes its presses, moves and lifts straight to the engine's
 * input, and once a frame reports them as touches with a phase. began_ and ended_ stay set until
 * Publish uses them, one per call and the press first.
 */
#include "app/fingers.hpp"

#include "engine/input.hpp"

namespace app {

void Fingers::Down(engine::Vec2 position, bool pinch) {
  if (pinch) {
    DownPinching(position, {screen_.x / 2, screen_.y / 2});
    return;
  }
  // A press while already down lifts the finger where it was, so the input gets a lift between two
  // presses.
  if (down_) Up(position_);
  down_ = true;
  pinch_ = false;
  began_ = true;
  position_ = position;
  input_.PointerDown(position);
}

void Fingers::DownPinching(engine::Vec2 position, engine::Vec2 centre) {
  if (down_) Up(position_);
  down_ = true;
  pinch_ = true;
  pinch_centre_ = centre;
  began_ = true;
  position_ = position;
  input_.PointerDown(position);
}

void Fingers::Move(engine::Vec2 position) {
  if (!down_) return;
  position_ = position;
  input_.PointerMove(position);
}

void Fingers::Up(engine::Vec2 position) {
  if (!down_) return;
  down_ = false;
  ended_ = true;
  position_ = position;
  input_.PointerUp(position);
}

// On a screen 800 high, y 100 from the top becomes 700 from the bottom.
platform::ScreenPoint Fingers::DevicePoint(engine::Vec2 p) const {
  return {p.x, screen_.y - p.y};
}

void Fingers::Publish(platform::Screen& screen) {
  screen.touches.clear();
  if (!down_ && !began_ && !ended_) return;
  platform::TouchPhase phase;
  if (began_) {
    phase = platform::TouchPhase::Began;
    began_ = false;
    // Gives a new touch a zero delta instead of a jump from the previous one.
    published_ = position_;
  } else if (ended_) {
    phase = platform::TouchPhase::Ended;
    ended_ = false;
  } else {
    phase =
        position_ == published_ ? platform::TouchPhase::Stationary : platform::TouchPhase::Moved;
  }
  // A press and a lift within one frame still show as Began, then Ended in the next frame.
  platform::ScreenPoint at = DevicePoint(position_);
  platform::ScreenPoint before = DevicePoint(published_);
  platform::ScreenPoint delta{at.x - before.x, at.y - before.y};
  screen.touches.push_back({0, at, delta, phase});
  if (pinch_) {
    const platform::ScreenPoint c = DevicePoint(pinch_centre_);
    // A centre at x 100 and a finger at 130 put the second finger at 70.
    platform::ScreenPoint mirrored{2 * c.x - at.x, 2 * c.y - at.y};
    screen.touches.push_back({1, mirrored, {-delta.x, -delta.y}, phase});
  }
  published_ = position_;
}

}  // namespace app
