#pragma once
// Small components the layouts attach to widgets so that sizes follow the screen and the
// content. Each is independent; screens set only the fields named here.

#include "engine/component.hpp"
#include "engine/events.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace engine {
class ComponentRegistry;
}

namespace screens {

// A row that grows with its number of entries: size × amountElements plus a margin each end.
class AdjustSize : public engine::Component {
 public:
  bool changeX = true;
  bool changeY = false;
  float size = 0;
  float margin = 0;
  int amountElements = 0;  // set by the slider that owns the row after each rebuild

  PASEO_COMPONENT(AdjustSize, PASEO_FIELD(changeX), PASEO_FIELD(changeY), PASEO_FIELD(size),
                  PASEO_FIELD(margin), PASEO_FIELD(amountElements))

 protected:
  void OnFixedStep() override;
};

// A strip as wide as the screen.
class AdjustWidth : public engine::Component {
 public:
  PASEO_COMPONENT(AdjustWidth)

 protected:
  void OnFixedStep() override;
};

// Sizes the cells of the grid on its own object for the screen's aspect ratio, once.
class ScaleGrid : public engine::Component {
 public:
  float y_space = 0;  // the computed cell height, read by screens that size tile rows

  void Fix();

  PASEO_COMPONENT(ScaleGrid)

 protected:
  void OnFirstFrame() override { Fix(); }
};

// Puts the scroll bar on its own object back to startValue when shown and when hidden.
class ScrollZero : public engine::Component {
 public:
  float startValue = 0;

  PASEO_COMPONENT(ScrollZero, PASEO_FIELD(startValue))

 protected:
  void OnShow() override { Reset(); }
  void OnHide() override { Reset(); }

 private:
  void Reset();
};

// On a horizontal slider inside a vertical scroll view: after the first 200 ms of a drag its
// steps also move the vertical view, which is told once, after 500 ms, that a drag began.
class HandlerNoBlocker : public engine::Component, public engine::DragHandler {
 public:
  engine::Ref<engine::ScrollRect> verticalScroll;
  double timer = 0;       // ms since the drag began, as measured at the previous step
  double startTimer = 0;  // engine time in seconds at which the drag began
  bool dragging = false;  // the vertical view has been told that a drag began

  // A press on the slider holds the enclosing view's glide too.
  void OnInitializePotentialDrag(const engine::PointerEvent& event) override;
  void OnBeginDrag(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;
  void OnEndDrag(const engine::PointerEvent& event) override;

  PASEO_COMPONENT(HandlerNoBlocker, PASEO_FIELD(verticalScroll))
};

// Keeps its own rectangle on top of another: at that one's position, raised by half its width.
class FollowPoint : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> follow_pointer;
  engine::Ref<engine::RectTransform> follower;  // its own rectangle, taken when it starts

  PASEO_COMPONENT(FollowPoint, PASEO_FIELD(follow_pointer))

 protected:
  void OnFirstFrame() override { follower = &rect(); }
  void OnFixedStep() override;
};

void RegisterLayoutHelpers(engine::ComponentRegistry& registry);

}  // namespace screens
