#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/events.hpp"

namespace engine {

class RectTransform;

enum class ScrollbarDirection { kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom };
inline constexpr std::array<std::string_view, 4> kScrollbarDirectionNames = {
    "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

// A bar with a handle; `value` 0..1 is the handle's place along the bar and `size` 0..1 its
// length. Dragging the bar moves the handle.
class Scrollbar : public Component, public DragHandler, public PointerDownHandler {
 public:
  Ref<RectTransform> handleRect;  // placed inside this object's rectangle
  ScrollbarDirection direction = ScrollbarDirection::kBottomToTop;
  bool interactable = true;

  float value() const;         // within 0..1
  void SetValue(float value);  // clamped; calls the handlers when it changes
  float size() const;
  void SetSize(float size);  // clamped to 0..1
  void AddValueChangedListener(std::function<void(float)> handler) {
    on_value_changed_.push_back(std::move(handler));
  }
  // Places the handle for the current value and size.
  void UpdateHandle();

  void OnPointerDown(const PointerEvent& event) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  PASEO_COMPONENT(Scrollbar, PASEO_FIELD(handleRect),
                  PASEO_FIELD_AS("direction", direction, kScrollbarDirectionNames),
                  PASEO_FIELD(interactable), PASEO_FIELD_AS("value", value_),
                  PASEO_FIELD_AS("size", size_))

 private:
  void SetValueFromPointer(Vec2 world_position);
  float value_ = 0;
  float size_ = 0.2f;
  std::vector<std::function<void(float)>> on_value_changed_;
};

}  // namespace engine
