#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/widgets/graphic.hpp"

namespace engine {

// Where text sits in its rectangle; also used by layouts to align their children.
enum class Alignment {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};
inline constexpr std::array<std::string_view, 9> kAlignmentNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 32;
  Alignment alignment = Alignment::kUpperLeft;
  bool wrap = true;  // break lines at the rectangle's width
  bool bold = false;

  PASEO_COMPONENT(Text, PASEO_FIELD(text), PASEO_FIELD(fontSize),
                  PASEO_FIELD_AS("alignment", alignment, kAlignmentNames), PASEO_FIELD(wrap),
                  PASEO_FIELD(bold), PASEO_FIELD(color), PASEO_FIELD(raycastTarget))
};

}  // namespace engine
