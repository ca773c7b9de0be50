#include "screens/shell/google_maps_placement.hpp"

#include "core/platform.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/google_maps_controller.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

// The map's bottom edge sits on the bottom bar's top edge (lowered by 15 pixels per 1920 of
// safe-area height) and the map grows as the content is scrolled past `threshold`. Layout units
// become screen pixels through the container's scale, so a phone as tall as the design gets the
// layout's numbers unchanged.
void SizeMapScroll::Place() {
  core::Platform* p = PlatformInUse();
  if (!p || !mapContainer) return;
  const platform::Screen& screen = p->device.screen;
  const platform::ScreenRect safe = screen.safe_area;  // y up, from the bottom
  const float units = mapContainer->WorldScale().y;
  height = (mapContainer->anchoredPosition.y - threshold) * units;
  widht = safe.width;
  if (height < 0) {
    height = 1;
    widht = 1;
  }
  float bar = 0;
  if (barraInferior) bar = barraInferior->WorldRect().height;
  const float top_inset = static_cast<float>(screen.height) - (safe.y + safe.height);
  const float y = top_inset + safe.height - bar - height + safe.height * 15.0f / 1920.0f;
  mapPosition = {0, y, widht, height};
  if (GMC) GMC->screenPosition = mapPosition;
}

void SizeMapScroll::OnHide() {
  if (GMC) GMC->Dismiss();
}

void ScrollMap::OnCreate() {
  if (core::Platform* p = PlatformInUse())
    mapPosition = {static_cast<float>(p->device.screen.width),
                   static_cast<float>(p->device.screen.height), 1, 1};
}

void ScrollMap::OnBeginDrag(const engine::PointerEvent&) {
  LogLine("start");
  if (!SMS) return;
  SMS->activeScript = false;
  if (SMS->GMC) SMS->GMC->screenPosition = mapPosition;
}

void ScrollMap::OnDrag(const engine::PointerEvent&) {
  LogLine("drag");
}

void ScrollMap::OnEndDrag(const engine::PointerEvent&) {
  LogLine("end");
  if (SMS) SMS->activeScript = true;
}

}  // namespace screens
