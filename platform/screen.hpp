#pragma once
// Touch input and the screen's geometry, as the simulated device reports them. Positions are in
// screen pixels, origin at the bottom-left corner, y upward (as phones report touches).

#include <vector>

namespace platform {

struct ScreenPoint {
  float x = 0;
  float y = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;
  ScreenPoint position;
  ScreenPoint delta;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  ScreenRect safe_area{0, 0, 1080, 1920};

  // The fingers on the screen this frame.
  std::vector<Touch> touches;
  int touch_count() const { return static_cast<int>(touches.size()); }
};

}  // namespace platform
