#pragma once
// Keeps the live map over its placeholder in the place's scrolling screen: SizeMapScroll places
// it as the map area scrolls into view; ScrollMap sends it off-screen while the visitor drags.

#include "engine/component.hpp"
#include "engine/events.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "platform/screen.hpp"

namespace screens {

class GoogleMapsController;

class SizeMapScroll : public engine::Component {
 public:
  platform::ScreenRect mapPosition{10, 10, 300, 300};
  engine::Ref<engine::RectTransform> mapContainer;
  float height = 0;
  float widht = 0;
  engine::Ref<GoogleMapsController> GMC;
  bool activeScript = true;
  engine::Ref<engine::RectTransform> barraInferior;
  // How far, in layout units, the map area must be scrolled before the map shows.
  float threshold = 310;

  // The map's rectangle for the current scroll position.
  void Place();

  PASEO_COMPONENT(SizeMapScroll, PASEO_FIELD(mapContainer), PASEO_FIELD(GMC),
                  PASEO_FIELD(activeScript), PASEO_FIELD(barraInferior), PASEO_FIELD(threshold))

 protected:
  void OnFixedStep() override {
    if (activeScript) Place();
  }
  void OnHide() override;
};

// On the scroll view that holds the placeholder; gets the view's drags.
class ScrollMap : public engine::Component, public engine::DragHandler {
 public:
  platform::ScreenRect mapPosition;  // off-screen, 1 x 1
  engine::Ref<SizeMapScroll> SMS;

  void OnBeginDrag(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;
  void OnEndDrag(const engine::PointerEvent& event) override;

  PASEO_COMPONENT(ScrollMap, PASEO_FIELD(SMS))

 protected:
  void OnCreate() override;
};

}  // namespace screens
