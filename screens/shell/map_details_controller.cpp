/*
 * Fetches the selected map's picture when the screen is shown, then lets a pinch or the wheel
 * scale it. Both inputs end in SetScale, which limits the scale and has the scroll view update its
 * bounds. Touches are polled every frame, and their phases switch panning off for a pinch and on
 * again after it.
 */
#include "screens/shell/map_details_controller.hpp"

#include <algorithm>
#include <cmath>

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"

namespace screens {

void MapDetailsController::OnShow() {
  core::DataManager* dm = Store();
  backend::RequestSystem* rs = Client();
  if (!dm || !rs) return;
  map = dm->selectedMapa;
  if (map && image) StartTask(rs->setMap(map->url_mapa.str(), image));
}

namespace {

float Distance(platform::ScreenPoint a, platform::ScreenPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

platform::ScreenPoint Before(const platform::Touch& t) {
  return {t.position.x - t.delta.x, t.position.y - t.delta.y};
}

}  // namespace

void Zooming::SetPanning(bool on) {
  if (panning && panning->enabled() != on) panning->SetEnabled(on);
}

// Uniform, from the horizontal component, and never beyond the bounds: an unbounded scale
// would blow the picture up past anything a texture can show.
void Zooming::SetScale(float scale) {
  // The inner max keeps the upper limit from falling below 1, since std::clamp is undefined with
  // reversed limits.
  scale = std::clamp(scale, 1.0f, std::max(1.0f, maxScale));
  rect->localScale = {scale, scale, scale};
  if (panning) panning->UpdateBounds();
}

void Zooming::OnScroll(const engine::PointerEvent& event) {
  if (!shown() || !rect || event.scroll_delta.y == 0) return;
  // Steps multiply: with wheelStep 1.25, a scale of 2 becomes 2.5 one step up and 1.6 one step
  // down.
  SetScale(rect->localScale.x * std::pow(std::max(1.01f, wheelStep), event.scroll_delta.y));
}

void Zooming::OnFrame() {
  core::Platform* p = PlatformInUse();
  if (!p) return;
  const std::vector<platform::Touch>& touches = p->device.screen.touches;
  if (touches.size() == 2) {
    const platform::Touch& t0 = touches[0];
    const platform::Touch& t1 = touches[1];
    // Negative when the fingers spread: from 100 to 104 pixels apart gives -4, which at zoomSpeed
    // 0.5 raises the scale by 2.
    const float change = Distance(Before(t0), Before(t1)) - Distance(t0.position, t1.position);
    if (rect) {
      SetScale(rect->localScale.x - change * zoomSpeed);
    }
    if (t1.phase == platform::TouchPhase::Began) SetPanning(false);
    if (t1.phase == platform::TouchPhase::Ended || t1.phase == platform::TouchPhase::Canceled)
      SetPanning(true);
  } else if (touches.size() == 1) {
    if (touches[0].phase == platform::TouchPhase::Began) SetPanning(true);
  } else if (touches.empty()) {
    SetPanning(true);
  }
}

}  // namespace screens
