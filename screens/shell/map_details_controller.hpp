#pragma once
// The map detail screen: the chosen city map in full, pinch-zoomed and panned by `Zooming`.

#include "core/content_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace screens {

class MapDetailsController : public engine::Component {
 public:
  engine::Ref<engine::RawImage> image;
  core::MapaRef map;

  PASEO_COMPONENT(MapDetailsController, PASEO_FIELD(image))

 protected:
  void OnShow() override;
};

// Two fingers scale `rect` by the change of their distance, and the wheel by `wheelStep` per
// step (away from the user zooms in); the scale stays between 1 and maxScale and uniform.
// The scroll view pans only while no pinch is going on. It comes before the scroll view on
// their object, so it takes the wheel.
class Zooming : public engine::Component, public engine::ScrollHandler {
 public:
  engine::Ref<engine::RectTransform> rect;
  float zoomSpeed = 0.5f;  // scale change per pixel of distance change
  float maxScale = 4;
  float wheelStep = 1.25f;  // scale factor of one wheel step
  engine::Ref<engine::ScrollRect> panning;

  bool TakesScroll(engine::Vec2) const override { return shown() && rect; }
  void OnScroll(const engine::PointerEvent& event) override;

  PASEO_COMPONENT(Zooming, PASEO_FIELD(rect), PASEO_FIELD(zoomSpeed), PASEO_FIELD(maxScale),
                  PASEO_FIELD(wheelStep), PASEO_FIELD(panning))

 protected:
  void OnFrame() override;

 private:
  void SetPanning(bool on);
  void SetScale(float scale);
};

}  // namespace screens
