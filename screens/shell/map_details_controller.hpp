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

// Two fingers scale `rect` by the change of their distance; the scale stays between 1 and
// maxScale and uniform. The scroll view pans only while no pinch is going on.
class Zooming : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rect;
  float zoomSpeed = 0.5f;  // scale change per pixel of distance change
  float maxScale = 4;
  engine::Ref<engine::ScrollRect> panning;

  PASEO_COMPONENT(Zooming, PASEO_FIELD(rect), PASEO_FIELD(zoomSpeed), PASEO_FIELD(maxScale),
                  PASEO_FIELD(panning))

 protected:
  void OnFrame() override;

 private:
  void SetPanning(bool on);
};

}  // namespace screens
