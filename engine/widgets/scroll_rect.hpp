#pragma once
// A scroll view: moves `content` inside the viewport by drags and the wheel, clamped so the
// content never leaves a gap when it is larger than the viewport. Its viewport also clips
// what the shell draws of its descendants.

#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/events.hpp"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 40;  // UI units per wheel step
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;

  // 0,0 = bottom-left of the content shown; 1,1 = top-right.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  void SetHorizontalNormalizedPosition(float x);
  bool dragging() const { return dragging_; }
  void AddValueChangedListener(std::function<void(Vec2)> handler) {
    on_value_changed_.push_back(std::move(handler));
  }
  RectTransform& ViewportRect() const;
  // Brings the content back inside its bounds and the scroll bars in line with it.
  void UpdateBounds();

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;

  PASEO_COMPONENT(ScrollRect, PASEO_FIELD(content), PASEO_FIELD(viewport), PASEO_FIELD(horizontal),
                  PASEO_FIELD(vertical), PASEO_FIELD(scrollSensitivity),
                  PASEO_FIELD(horizontalScrollbar), PASEO_FIELD(verticalScrollbar))

 protected:
  void OnShow() override { HookScrollbars(); }
  void OnHide() override { dragging_ = false; }

 private:
  void HookScrollbars();
  void MoveContent(Vec2 delta_world);
  void Notify();
  bool dragging_ = false;
  bool syncing_ = false;  // writing the scroll bars ourselves
  Ref<Scrollbar> hooked_horizontal_;
  Ref<Scrollbar> hooked_vertical_;
  Vec2 last_notified_{-1, -1};
  std::vector<std::function<void(Vec2)>> on_value_changed_;
};

}  // namespace engine
