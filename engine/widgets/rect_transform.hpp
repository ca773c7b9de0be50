#pragma once
// The rectangle of every UI object, placed relative to its parent's rectangle.
//
// UI space has its origin at the bottom-left and y up. An object's rectangle spans, in its
// parent's rectangle, from anchorMin to anchorMax (fractions of the parent's size) plus
// sizeDelta; anchoredPosition moves its pivot away from the anchors' reference point. Root
// objects are placed against the screen (0,0 .. screen size, in pixels).

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

enum class Axis { kHorizontal, kVertical };

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  Vec3 localScale{1, 1, 1};
  float localZ = 0;

  PASEO_COMPONENT(RectTransform, PASEO_FIELD(anchorMin), PASEO_FIELD(anchorMax), PASEO_FIELD(pivot),
                  PASEO_FIELD(anchoredPosition), PASEO_FIELD(sizeDelta), PASEO_FIELD(localScale),
                  PASEO_FIELD(localZ))

  // The parent's rectangle in the parent's local space (the screen for a root).
  Rect ParentRect() const;
  // Own size in own units.
  Vec2 size() const;
  // Sets the size along one axis, keeping the anchors (changes sizeDelta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetSize(Vec2 size);
  // Own rectangle in own local space (the pivot at 0,0).
  Rect LocalRect() const;

  // The pivot in the parent's local space, z included.
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 position);
  // The pivot in world UI space (screen pixels).
  Vec3 position() const;
  void SetPosition(Vec3 position);
  // Product of the scales from the root down to this object.
  Vec2 WorldScale() const;
  Vec2 LocalToWorld(Vec2 local) const;
  Vec2 WorldToLocal(Vec2 world) const;
  // Own rectangle in world UI space.
  Rect WorldRect() const;
  // Anchors both at the same point, or stretched over the whole parent.
  void StretchToParent();
  // Anchors, pivot, offset from the anchors and size in one go, as code-built objects want.
  void Place(Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot_point, Vec2 position, Vec2 size_delta);
};

}  // namespace engine
