#pragma once
// Base of the widgets the shell draws and the input hit-tests.

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::White();  // tint, multiplied with what the widget shows
  bool raycastTarget = true;     // takes pointer hits, and blocks those behind it
};

}  // namespace engine
