/*
 * Turns anchors, pivot, offset and size into rectangles, and converts points between an object's
 * own space and the screen. Nothing derived is stored: sizes and positions are worked out from the
 * parent's rectangle on each call, so a change to a parent shows in its descendants at the next
 * read. The point conversions recurse through the parents, applying offset and scale only. Setters
 * solve the same formulas backwards for the stored fields.
 */
#include "engine/widgets/rect_transform.hpp"

#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// A zero scale flattens its axis, so the original coordinate is lost; 0, the pivot's own
// coordinate, is given instead of infinity or NaN.
float SafeDiv(float a, float b) {
  return b == 0 ? 0 : a / b;
}
}  // namespace

Rect RectTransform::ParentRect() const {
  if (SceneObject* p = object().parent()) return p->rect().LocalRect();
  Vec2 screen = world().screen_size();
  return {0, 0, screen.x, screen.y};
}

// Anchors 0 and 1 in a parent 200 wide with sizeDelta.x -20 give 180; equal anchors leave
// sizeDelta alone as the size.
Vec2 RectTransform::size() const {
  Rect p = ParentRect();
  return {(anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y};
}

// Solves size() for sizeDelta: a width of 150 across a 200 wide parent with anchors 0 and 1 stores
// -50. With spread anchors, the width changes again when the parent's does.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  Rect p = ParentRect();
  if (axis == Axis::kHorizontal)
    sizeDelta.x = value - (anchorMax.x - anchorMin.x) * p.width;
  else
    sizeDelta.y = value - (anchorMax.y - anchorMin.y) * p.height;
}

void RectTransform::SetSize(Vec2 value) {
  SetSizeWithCurrentAnchors(Axis::kHorizontal, value.x);
  SetSizeWithCurrentAnchors(Axis::kVertical, value.y);
}

Rect RectTransform::LocalRect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Where anchoredPosition is measured from, in the parent's local space.
static Vec2 AnchorReference(const RectTransform& r) {
  // The object's own pivot picks the point between the anchors. For a parent spanning -100 to 100,
  // anchors 0 and 1 and pivot 0.25 give -100 + 200 * 0.25 = -50.
  Rect p = r.ParentRect();
  return {p.x + p.width * (r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x),
          p.y + p.height * (r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y)};
}

Vec3 RectTransform::localPosition() const {
  Vec2 ref = AnchorReference(*this);
  return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, localZ};
}

void RectTransform::SetLocalPosition(Vec3 p) {
  Vec2 ref = AnchorReference(*this);
  anchoredPosition = {p.x - ref.x, p.y - ref.y};
  localZ = p.z;
}

Vec2 RectTransform::WorldScale() const {
  Vec2 s{localScale.x, localScale.y};
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    s.x *= p->rect().localScale.x;
    s.y *= p->rect().localScale.y;
  }
  return s;
}

Vec2 RectTransform::LocalToWorld(Vec2 local) const {
  Vec3 lp = localPosition();
  Vec2 in_parent{lp.x + localScale.x * local.x, lp.y + localScale.y * local.y};
  if (SceneObject* p = object().parent()) return p->rect().LocalToWorld(in_parent);
  return in_parent;
}

Vec2 RectTransform::WorldToLocal(Vec2 w) const {
  Vec2 in_parent = w;
  // The parents' offsets and scales are undone first, from the root down, the reverse of
  // LocalToWorld's order.
  if (SceneObject* p = object().parent()) in_parent = p->rect().WorldToLocal(w);
  Vec3 lp = localPosition();
  return {SafeDiv(in_parent.x - lp.x, localScale.x), SafeDiv(in_parent.y - lp.y, localScale.y)};
}

Vec3 RectTransform::position() const {
  Vec2 w = LocalToWorld({0, 0});
  // Unlike x and y, z is not accumulated through the parents; SetPosition stores it back the same
  // way.
  return {w.x, w.y, localZ};
}

void RectTransform::SetPosition(Vec3 p) {
  Vec2 in_parent{p.x, p.y};
  if (SceneObject* parent = object().parent()) in_parent = parent->rect().WorldToLocal(in_parent);
  SetLocalPosition({in_parent.x, in_parent.y, p.z});
}

Rect RectTransform::WorldRect() const {
  Rect l = LocalRect();
  Vec2 a = LocalToWorld({l.x, l.y});
  Vec2 b = LocalToWorld({l.right(), l.top()});
  // A negative scale swaps the corners, so sorting them keeps the width and height from going
  // negative.
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::Place(Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot_point, Vec2 position,
                          Vec2 size_delta) {
  anchorMin = anchor_min;
  anchorMax = anchor_max;
  pivot = pivot_point;
  anchoredPosition = position;
  sizeDelta = size_delta;
}

}  // namespace engine
