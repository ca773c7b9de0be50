#pragma once
// A scroll view: moves `content` inside the viewport by drags and the wheel, clamped so the
// content never leaves a gap when it is larger than the viewport. Its viewport also clips
// what the shell draws of its descendants.
//
// With `inertia`, a drag released while moving (a fling) keeps the content moving at the
// speed it had, slowing by `decelerationRate` per second, until it is slow enough to stop, it
// meets an end, or a new press lands on the view. A run of wheel steps in quick succession
// glides on the same way; a lone step only moves by its step.

#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/events.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

class Scrollbar;

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  // UI units per wheel step: about three lines of the layouts' text, the same on every screen.
  float scrollSensitivity = 144;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;

  // 0,0 = bottom-left of the content shown; 1,1 = top-right.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  void SetHorizontalNormalizedPosition(float x);
  // The content's top-left in view, at rest.
  void ScrollToStart() { SetNormalizedPosition({0, 1}); }
  bool dragging() const { return dragging_; }
  // World units per second; zero when the content rests.
  Vec2 velocity() const { return velocity_; }
  void AddValueChangedListener(std::function<void(Vec2)> handler) {
    on_value_changed_.push_back(std::move(handler));
  }
  RectTransform& ViewportRect() const;
  // Brings the content back inside its bounds and the scroll bars in line with it.
  void UpdateBounds();
  // Moves the content by `delta_world` (the keys' scrolling), within the bounds, with no glide.
  void ScrollBy(Vec2 delta_world);
  // Moves the content the least that brings `world_rect` (a part of it) into the view; its
  // top-left when it is larger than the view.
  void Reveal(const Rect& world_rect);
  // Whether the content can move along an axis: enabled and larger than the view.
  bool CanMove(Axis axis) const;

  void OnInitializePotentialDrag(const PointerEvent& event) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  bool TakesScroll(Vec2 steps) const override;
  void OnScroll(const PointerEvent& event) override;

  PASEO_COMPONENT(ScrollRect, PASEO_FIELD(content), PASEO_FIELD(viewport), PASEO_FIELD(horizontal),
                  PASEO_FIELD(vertical), PASEO_FIELD(scrollSensitivity), PASEO_FIELD(inertia),
                  PASEO_FIELD(decelerationRate), PASEO_FIELD(horizontalScrollbar),
                  PASEO_FIELD(verticalScrollbar))

 protected:
  void OnShow() override { HookScrollbars(); }
  void OnHide() override;
  void OnFrame() override;

 private:
  void HookScrollbars();
  // Moves by `delta_world` within the bounds; returns the part of it the bounds took back.
  Vec2 MoveContent(Vec2 delta_world);
  Vec2 Clamp();
  void Notify();
  bool dragging_ = false;
  // The fling: the speed measured while dragged (or wheeled), then spent gliding.
  Vec2 velocity_;
  Vec3 tracked_position_;  // the content's position at the last frame step
  double last_frame_time_ = -1;
  double last_wheel_time_ = -1;
  int wheel_steps_ = 0;   // steps of the current run of wheel steps
  bool syncing_ = false;  // writing the scroll bars ourselves
  Ref<Scrollbar> hooked_horizontal_;
  Ref<Scrollbar> hooked_vertical_;
  Vec2 last_notified_{-1, -1};
  std::vector<std::function<void(Vec2)>> on_value_changed_;
};

}  // namespace engine
