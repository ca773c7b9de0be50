#pragma once

#include <memory>

#include "engine/texture.hpp"
#include "engine/widgets/graphic.hpp"

namespace engine {

// A whole texture stretched over the rectangle, tinted by `color`; nothing but the tint when
// it has no texture.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};  // part of the texture shown, in 0..1 (y up)

  PASEO_COMPONENT(RawImage, PASEO_FIELD(texture), PASEO_FIELD(color), PASEO_FIELD(raycastTarget))
};

}  // namespace engine
