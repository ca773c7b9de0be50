#pragma once
// Pointer events delivered by engine/input to components that implement these interfaces.
// Positions are world UI space: screen pixels, origin bottom-left, y up.

#include "engine/math.hpp"

namespace engine {

struct PointerEvent {
  Vec2 position;        // where the pointer is now
  Vec2 press_position;  // where it went down
  Vec2 delta;           // movement since the previous event of this press
  Vec2 scroll_delta;    // wheel: positive y scrolls towards the top of the content
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

// Press and release over the same handler object, without a drag in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// A drag goes to the innermost object under the press that has a DragHandler, to every
// DragHandler on that object. Handlers may pass the events on (nested scroll views).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // A press that may become a drag: sent to the drag candidate when the pointer goes down.
  virtual void OnInitializePotentialDrag(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& event) = 0;
};

// The wheel goes to the innermost handler under the pointer that takes its steps (a scroll
// view that can move along them), else to the innermost handler at all.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual bool TakesScroll(Vec2 /*steps*/) const { return true; }
  virtual void OnScroll(const PointerEvent& event) = 0;
};

}  // namespace engine
