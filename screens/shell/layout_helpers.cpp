/*
 * Layout components that work on their own object or on a referenced one. Some recompute at each
 * fixed step, so changed fields or screen sizes are picked up without a call; the others act on
 * the first frame, on show and hide, or on drag events.
 */
#include "screens/shell/layout_helpers.hpp"

#include <string>

#include "engine/registry.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/scrollbar.hpp"
#include "engine/world.hpp"

namespace screens {

// Three elements of size 100 with a margin of 10 give a length of 320.
void AdjustSize::OnFixedStep() {
  const float length = size * static_cast<float>(amountElements) + margin * 2;
  if (changeX) rect().SetSizeWithCurrentAnchors(engine::Axis::kHorizontal, length);
  if (changeY) rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, length);
}

void AdjustWidth::OnFixedStep() {
  rect().SetSizeWithCurrentAnchors(engine::Axis::kHorizontal, world().screen_size().x);
}

void ScaleGrid::Fix() {
  const engine::Vec2 screen = world().screen_size();
  const float ratio = screen.x / screen.y;
  // 0.5625 is the 9:16 portrait ratio the tiles were drawn for.
  const float r = ratio / 0.5625f;
  world().Log("Screen ratio: " + std::to_string(ratio) + " r: " + std::to_string(r));
  // The screen width cancels out, leaving r * 270: a 9:16 screen gets cells 270 by 351, a 3:4 one
  // 360 by 468.
  const float w = r * (screen.x * 0.25f) * (1080.0f / screen.x);
  const float h = w * 1.3f;
  // Set before the grid lookup, so the height can be read even where the object has no grid.
  y_space = h;
  auto* grid = GetComponent<engine::GridLayout>();
  if (grid == nullptr) return;
  grid->cellSize = {w, h};
  // Off and on again, so that the grid lays its children out anew.
  grid->SetEnabled(false);
  grid->SetEnabled(true);
}

void ScrollZero::Reset() {
  if (auto* bar = GetComponent<engine::Scrollbar>()) bar->SetValue(startValue);
}

void HandlerNoBlocker::OnInitializePotentialDrag(const engine::PointerEvent& event) {
  if (verticalScroll) verticalScroll->OnInitializePotentialDrag(event);
}

void HandlerNoBlocker::OnBeginDrag(const engine::PointerEvent&) {
  timer = 0;
  startTimer = world().time();
}

void HandlerNoBlocker::OnDrag(const engine::PointerEvent& event) {
  // The checks use the time measured at the previous step.
  if (timer > 500 && !dragging) {
    // The step that announces the drag is not also sent as a movement; later steps take the branch
    // below, since dragging is now set.
    dragging = true;
    if (verticalScroll) verticalScroll->OnBeginDrag(event);
  } else if (timer > 200) {
    if (verticalScroll) verticalScroll->OnDrag(event);
  }
  // Engine time is in seconds and the thresholds in milliseconds. As this comes last, the first
  // step of a drag still sees 0 and is not passed on.
  timer = (world().time() - startTimer) * 1000.0;
}

void HandlerNoBlocker::OnEndDrag(const engine::PointerEvent& event) {
  dragging = false;
  if (verticalScroll) verticalScroll->OnEndDrag(event);
}

void FollowPoint::OnFixedStep() {
  if (!follow_pointer || !follower) return;
  const engine::Vec3 p = follow_pointer->position();
  follower->SetPosition({p.x, p.y + follow_pointer->size().x * 0.5f, p.z});
}

void RegisterLayoutHelpers(engine::ComponentRegistry& registry) {
  registry.Add<AdjustSize>();
  registry.Add<AdjustWidth>();
  registry.Add<ScaleGrid>();
  registry.Add<ScrollZero>();
  registry.Add<HandlerNoBlocker>();
  registry.Add<FollowPoint>();
}

}  // namespace screens
