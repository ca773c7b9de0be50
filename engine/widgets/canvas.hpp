#pragma once

#include "engine/component.hpp"

namespace engine {

// On a root object: lays the UI out in reference units (a 1080 x 1920 portrait design by
// default) scaled to the screen. matchHeight 0 follows the width, 1 the height.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchHeight = 1;

  float ScaleFactor() const;
  void Apply();  // sizes and scales the object's rectangle for the current screen

  PASEO_COMPONENT(Canvas, PASEO_FIELD(referenceResolution), PASEO_FIELD(matchHeight))

 protected:
  void OnCreate() override { Apply(); }
};

}  // namespace engine
