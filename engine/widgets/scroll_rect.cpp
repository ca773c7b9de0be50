#include "engine/widgets/scroll_rect.hpp"

#include <cmath>

#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scrollbar.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
constexpr float kEpsilon = 0.01f;
// Below this speed (world units per second) a glide ends.
constexpr float kStopSpeed = 5;
// How fast the measured speed follows the movement of each frame (per second).
constexpr float kVelocityFollow = 10;
// Wheel steps this close together are one run, which glides on once it ends.
constexpr double kWheelRunGap = 0.1;

// The content's bounds and the view's, both in the viewport's local space.
struct Bounds {
  Rect view;
  Rect content;
};

Bounds Measure(const RectTransform& viewport, const RectTransform& content) {
  Rect w = content.WorldRect();
  Vec2 a = viewport.WorldToLocal({w.x, w.y});
  Vec2 b = viewport.WorldToLocal({w.right(), w.top()});
  return {viewport.LocalRect(),
          {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

float Normalized(float view_min, float view_len, float content_min, float content_len,
                 float if_fits) {
  float range = content_len - view_len;
  if (range <= kEpsilon) return if_fits;
  return std::clamp((view_min - content_min) / range, 0.f, 1.f);
}
}  // namespace

RectTransform& ScrollRect::ViewportRect() const {
  return viewport ? *viewport : rect();
}

// Content that fits its view reads as resting at the top-left.
Vec2 ScrollRect::normalizedPosition() const {
  if (!content) return {0, 1};
  Bounds b = Measure(ViewportRect(), *content);
  return {Normalized(b.view.x, b.view.width, b.content.x, b.content.width, 0),
          Normalized(b.view.y, b.view.height, b.content.y, b.content.height, 1)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  if (!content) return;
  RectTransform& view = ViewportRect();
  Bounds b = Measure(view, *content);
  Vec2 delta_local;
  if (b.content.width - b.view.width > kEpsilon)
    delta_local.x =
        (b.view.x - std::clamp(p.x, 0.f, 1.f) * (b.content.width - b.view.width)) - b.content.x;
  if (b.content.height - b.view.height > kEpsilon)
    delta_local.y =
        (b.view.y - std::clamp(p.y, 0.f, 1.f) * (b.content.height - b.view.height)) - b.content.y;
  Vec2 s = view.WorldScale();
  Vec3 pos = content->position();
  content->SetPosition({pos.x + delta_local.x * s.x, pos.y + delta_local.y * s.y, pos.z});
  velocity_ = {};  // placed by code: no glide goes on from there
  UpdateBounds();
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

Vec2 ScrollRect::MoveContent(Vec2 delta_world) {
  if (!content) return {};
  if (!horizontal) delta_world.x = 0;
  if (!vertical) delta_world.y = 0;
  // Content that fits its view has nowhere to go along that axis.
  const Bounds b = Measure(ViewportRect(), *content);
  if (b.content.width - b.view.width <= kEpsilon) delta_world.x = 0;
  if (b.content.height - b.view.height <= kEpsilon) delta_world.y = 0;
  Vec3 pos = content->position();
  content->SetPosition({pos.x + delta_world.x, pos.y + delta_world.y, pos.z});
  Vec2 taken = Clamp();
  UpdateBounds();
  return taken;
}

// Content larger than its view may not leave a gap at either end; content that fits stays
// where the layout put it, but inside the view (a list that got shorter while scrolled comes
// back into it). Returns the shift, in world units.
Vec2 ScrollRect::Clamp() {
  RectTransform& view = ViewportRect();
  Bounds b = Measure(view, *content);
  Vec2 shift;
  if (horizontal) {
    const bool fits = b.content.width - b.view.width <= kEpsilon;
    const bool gap_left = fits ? b.content.x < b.view.x : b.content.x > b.view.x;
    const bool gap_right =
        fits ? b.content.right() > b.view.right() : b.content.right() < b.view.right();
    if (gap_left) shift.x = b.view.x - b.content.x;
    if (gap_right) shift.x = b.view.right() - b.content.right();
  }
  if (vertical) {
    const bool fits = b.content.height - b.view.height <= kEpsilon;
    const bool gap_bottom = fits ? b.content.y < b.view.y : b.content.y > b.view.y;
    const bool gap_top = fits ? b.content.top() > b.view.top() : b.content.top() < b.view.top();
    if (gap_bottom) shift.y = b.view.y - b.content.y;
    if (gap_top) shift.y = b.view.top() - b.content.top();
  }
  if (shift.x == 0 && shift.y == 0) return {};
  Vec2 s = view.WorldScale();
  Vec3 pos = content->position();
  content->SetPosition({pos.x + shift.x * s.x, pos.y + shift.y * s.y, pos.z});
  return {shift.x * s.x, shift.y * s.y};
}

void ScrollRect::UpdateBounds() {
  HookScrollbars();
  if (!content) return;
  Clamp();
  RectTransform& view = ViewportRect();
  Bounds b = Measure(view, *content);
  Vec2 n = normalizedPosition();
  syncing_ = true;
  if (Scrollbar* bar = horizontalScrollbar.get()) {
    bar->SetSize(b.content.width > 0 ? std::min(1.f, b.view.width / b.content.width) : 1);
    bar->SetValue(n.x);
    bar->UpdateHandle();
  }
  if (Scrollbar* bar = verticalScrollbar.get()) {
    bar->SetSize(b.content.height > 0 ? std::min(1.f, b.view.height / b.content.height) : 1);
    bar->SetValue(n.y);
    bar->UpdateHandle();
  }
  syncing_ = false;
  Notify();
}

void ScrollRect::Notify() {
  Vec2 n = normalizedPosition();
  if (n == last_notified_) return;
  last_notified_ = n;
  auto handlers = on_value_changed_;
  for (auto& h : handlers) {
    try {
      h(n);
    } catch (...) {
      world().Log("scroll view handler failed");
    }
  }
}

// A scroll bar moved by someone else (the user, or code) moves the content. Bars are hooked
// when shown and at each layout, so bars assigned after creation are followed too.
void ScrollRect::HookScrollbars() {
  Ref<ScrollRect> self(this);
  auto hook = [&](Ref<Scrollbar>& field, Ref<Scrollbar>& hooked, bool vertical_bar) {
    Scrollbar* bar = field.get();
    if (!bar || bar == hooked.get()) return;
    hooked = bar;
    bar->AddValueChangedListener([self, bar, vertical_bar](float value) {
      ScrollRect* s = self.get();
      if (!s || s->syncing_) return;
      if ((vertical_bar ? s->verticalScrollbar : s->horizontalScrollbar).get() != bar) return;
      if (vertical_bar)
        s->SetVerticalNormalizedPosition(value);
      else
        s->SetHorizontalNormalizedPosition(value);
    });
  };
  hook(horizontalScrollbar, hooked_horizontal_, false);
  hook(verticalScrollbar, hooked_vertical_, true);
}

void ScrollRect::ScrollBy(Vec2 delta_world) {
  velocity_ = {};
  wheel_steps_ = 0;
  MoveContent(delta_world);
}

bool ScrollRect::CanMove(Axis axis) const {
  if (!content) return false;
  const Bounds b = Measure(ViewportRect(), *content);
  if (axis == Axis::kHorizontal) return horizontal && b.content.width - b.view.width > kEpsilon;
  return vertical && b.content.height - b.view.height > kEpsilon;
}

void ScrollRect::Reveal(const Rect& r) {
  const Rect view = ViewportRect().WorldRect();
  Vec2 delta;
  // Content moves opposite to where the part lies: a part below the view moves up.
  if (r.width > view.width || r.x < view.x)
    delta.x = view.x - r.x;
  else if (r.right() > view.right())
    delta.x = view.right() - r.right();
  if (r.height > view.height || r.top() > view.top())
    delta.y = view.top() - r.top();
  else if (r.y < view.y)
    delta.y = view.y - r.y;
  if (delta.x != 0 || delta.y != 0) ScrollBy(delta);
}

void ScrollRect::OnHide() {
  dragging_ = false;
  velocity_ = {};
  wheel_steps_ = 0;
}

// A finger put down on a gliding list holds it where it is.
void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
  if (!shown()) return;
  dragging_ = true;
  velocity_ = {};
  wheel_steps_ = 0;
}

// Moves by the event's own delta, so steps handed over without a beginning still scroll.
void ScrollRect::OnDrag(const PointerEvent& e) {
  if (shown()) MoveContent(e.delta);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
}

// Steps mostly along one axis are for a view that can move along it: a plain wheel over a
// horizontal strip inside a page scrolls the page, Shift or a sideways wheel the strip.
bool ScrollRect::TakesScroll(Vec2 steps) const {
  if (!shown()) return false;
  const bool sideways = std::abs(steps.x) > std::abs(steps.y);
  return CanMove(sideways ? Axis::kHorizontal : Axis::kVertical);
}

void ScrollRect::OnScroll(const PointerEvent& e) {
  if (!shown()) return;
  // Steps right show what lies to the right, steps towards the user what lies below; a view
  // that moves along one axis only takes the other axis's steps as its own.
  Vec2 d{-e.scroll_delta.x, -e.scroll_delta.y};
  if (vertical && !horizontal) {
    if (std::abs(d.x) > std::abs(d.y)) d.y = -d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(d.y) > std::abs(d.x)) d.x = -d.y;
    d.y = 0;
  }
  // A step after a pause begins a new run, which holds a glide where it is.
  const double now = world().time();
  if (wheel_steps_ == 0 || now - last_wheel_time_ > kWheelRunGap) {
    wheel_steps_ = 0;
    velocity_ = {};
  }
  ++wheel_steps_;
  last_wheel_time_ = now;
  Vec2 s = ViewportRect().WorldScale();
  MoveContent({d.x * scrollSensitivity * s.x, d.y * scrollSensitivity * s.y});
}

// Input comes before the frame steps, so each step sees the movement of its frame: while a
// finger (or a run of wheel steps) moves the content the speed is measured, afterwards it is
// spent.
void ScrollRect::OnFrame() {
  if (!content) return;
  const double now = world().time();
  const float dt = last_frame_time_ < 0 ? 0 : static_cast<float>(now - last_frame_time_);
  last_frame_time_ = now;
  if (dt <= 0) {
    tracked_position_ = content->position();
    return;
  }
  bool wheeling = wheel_steps_ > 0 && now - last_wheel_time_ <= kWheelRunGap;
  if (wheel_steps_ > 0 && !wheeling) {
    if (wheel_steps_ < 2) velocity_ = {};  // a lone step is not a swipe
    wheel_steps_ = 0;
  }
  if (dragging_ || wheeling) {
    const Vec3 pos = content->position();
    const Vec2 moved{(pos.x - tracked_position_.x) / dt, (pos.y - tracked_position_.y) / dt};
    const float follow = std::min(1.f, dt * kVelocityFollow);
    velocity_ = {velocity_.x + (moved.x - velocity_.x) * follow,
                 velocity_.y + (moved.y - velocity_.y) * follow};
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    const float keep = std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
    velocity_ = {velocity_.x * keep, velocity_.y * keep};
    if (std::hypot(velocity_.x, velocity_.y) < kStopSpeed) {
      velocity_ = {};
    } else {
      // Meeting an end stops the glide along that axis.
      const Vec2 taken = MoveContent({velocity_.x * dt, velocity_.y * dt});
      if (taken.x != 0) velocity_.x = 0;
      if (taken.y != 0) velocity_.y = 0;
    }
  } else {
    velocity_ = {};
  }
  tracked_position_ = content->position();
}

}  // namespace engine
