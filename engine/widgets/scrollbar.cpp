/*
 * Keeps a bar's value and size within 0..1, turns pointer positions into values and places the
 * handle through its anchors. Pointer events end in SetValue, which calls the listeners but does
 * not move the handle; that takes a call to UpdateHandle.
 */
#include "engine/widgets/scrollbar.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// NaN is caught first because std::clamp would hand it back unchanged.
float Clamp01(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
bool Reversed(ScrollbarDirection d) {
  return d == ScrollbarDirection::kRightToLeft || d == ScrollbarDirection::kTopToBottom;
}
bool Vertical(ScrollbarDirection d) {
  return d == ScrollbarDirection::kBottomToTop || d == ScrollbarDirection::kTopToBottom;
}
}  // namespace

float Scrollbar::value() const {
  return Clamp01(value_);
}
float Scrollbar::size() const {
  return Clamp01(size_);
}

void Scrollbar::SetValue(float v) {
  v = Clamp01(v);
  // Stops the echo when a listener writes the same value back.
  if (v == value_) return;
  value_ = v;
  // Looping over a copy lets a handler add listeners without invalidating the iteration.
  auto handlers = on_value_changed_;
  for (auto& h : handlers) {
    try {
      h(v);
    } catch (...) {
      if (attached()) world().Log("scroll bar handler failed");
    }
  }
}

void Scrollbar::SetSize(float s) {
  size_ = Clamp01(s);
}

void Scrollbar::UpdateHandle() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  float s = size();
  // Value 0.25 and size 0.2 start the handle at 0.2; reversed, it starts at 1 - 0.2 - 0.2 = 0.6.
  float start = value() * (1 - s);
  if (Reversed(direction)) start = 1 - s - start;
  int axis = Vertical(direction) ? 1 : 0;
  handle->anchorMin = {0, 0};
  handle->anchorMax = {1, 1};
  (axis ? handle->anchorMin.y : handle->anchorMin.x) = start;
  (axis ? handle->anchorMax.y : handle->anchorMax.x) = start + s;
  handle->anchoredPosition = {0, 0};
  handle->sizeDelta = {0, 0};
}

// The handle's centre follows the pointer along the bar.
void Scrollbar::SetValueFromPointer(Vec2 world_position) {
  if (!interactable) return;
  Vec2 local = rect().WorldToLocal(world_position);
  Rect r = rect().LocalRect();
  bool vertical = Vertical(direction);
  float length = vertical ? r.height : r.width;
  float pos = vertical ? local.y - r.y : local.x - r.x;
  float travel = length * (1 - size());
  // A handle as long as the bar has no travel, and dividing by it would be meaningless.
  if (travel <= 0) return;
  // On a bar 100 long with size 0.2, travel is 80, so a pointer at 50 gives (50 - 10) / 80 = 0.5.
  // SetValue clamps positions beyond the ends.
  float t = (pos - length * size() / 2) / travel;
  SetValue(Reversed(direction) ? 1 - t : t);
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
  SetValueFromPointer(e.position);
}
void Scrollbar::OnBeginDrag(const PointerEvent& e) {
  SetValueFromPointer(e.position);
}
void Scrollbar::OnDrag(const PointerEvent& e) {
  SetValueFromPointer(e.position);
}
void Scrollbar::OnEndDrag(const PointerEvent&) {}

}  // namespace engine
