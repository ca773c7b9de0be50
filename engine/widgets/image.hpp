#pragma once

#include <array>
#include <string_view>

#include "engine/texture.hpp"
#include "engine/widgets/graphic.hpp"

namespace engine {

enum class ImageType { kSimple, kFilled };
inline constexpr std::array<std::string_view, 2> kImageTypeNames = {"Simple", "Filled"};
enum class FillMethod { kHorizontal, kVertical, kRadial };
inline constexpr std::array<std::string_view, 3> kFillMethodNames = {"Horizontal", "Vertical",
                                                                     "Radial"};

// A sprite (or a plain colour rectangle when it has none), tinted by `color`; a filled image
// shows only `fillAmount` of itself.
class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::kSimple;  // "imageType" in layouts: "type" names the component
  FillMethod fillMethod = FillMethod::kRadial;
  bool preserveAspect = false;

  // Always within 0..1; larger or smaller values are clamped.
  float fillAmount() const;
  void SetFillAmount(float amount);

  PASEO_COMPONENT(Image, PASEO_FIELD(sprite), PASEO_FIELD(color),
                  PASEO_FIELD_AS("imageType", type, kImageTypeNames),
                  PASEO_FIELD_AS("fillMethod", fillMethod, kFillMethodNames),
                  PASEO_FIELD_AS("fillAmount", fill_amount_), PASEO_FIELD(preserveAspect),
                  PASEO_FIELD(raycastTarget))

 private:
  float fill_amount_ = 1;
};

}  // namespace engine
