/*
 * Turns queued user input into calls on the handlers of scene objects. The public entry points
 * append events, and Dispatch delivers them in order. A press is hit-tested once and fixes which
 * objects may get the click, the release and the drag; later events go to those stored references,
 * whatever lies under the pointer by then. A click also needs the release to resolve to the same
 * handler object. The references turn null when their object is destroyed, and Send ignores a null
 * target.
 */
#include "engine/input.hpp"

#include <cmath>
#include <exception>

#include "engine/component.hpp"
#include "engine/draw.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

template <class Handler>
std::vector<Handler*> HandlersOn(SceneObject& o) {
  // Components that are not shown are skipped, so an object whose only handler is disabled is
  // passed over and the event can reach an ancestor.
  std::vector<Handler*> out;
  for (std::size_t i = 0; i < o.component_count(); ++i) {
    Component& c = o.component(i);
    if (!c.shown()) continue;
    if (auto* h = dynamic_cast<Handler*>(&c)) out.push_back(h);
  }
  return out;
}

// The hit object itself or its nearest ancestor that handles this kind of event.
template <class Handler>
SceneObject* TargetFor(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (!HandlersOn<Handler>(*o).empty()) return o;
  return nullptr;
}

template <class Handler, class Fn>
void Send(World& world, SceneObject* target, Fn fn) {
  if (!target) return;
  // The handler list is gathered before the first call. If a handler destroys the object, keep
  // turns null and the rest of the list must not be touched. A handler that throws is logged, and
  // the next one still runs.
  Ref<SceneObject> keep(target);
  for (Handler* h : HandlersOn<Handler>(*target)) {
    try {
      fn(*h);
    } catch (const std::exception& e) {
      world.Log(std::string("input handler failed: ") + e.what());
    } catch (...) {
      world.Log("input handler failed");
    }
    if (!keep) return;
  }
}

}  // namespace

Input::Input(World& world) : world_(world) {}

void Input::PointerDown(Vec2 p) {
  queue_.push_back({Event::kDown, p, {}, {}});
}
void Input::PointerMove(Vec2 p) {
  queue_.push_back({Event::kMove, p, {}, {}});
}
void Input::PointerUp(Vec2 p) {
  queue_.push_back({Event::kUp, p, {}, {}});
}
void Input::Wheel(Vec2 p, Vec2 steps) {
  queue_.push_back({Event::kWheel, p, steps, {}});
}
void Input::TextTyped(std::string utf8) {
  queue_.push_back({Event::kText, {}, {}, std::move(utf8)});
}
void Input::KeyPressed(Key key) {
  Event e{Event::kKey, {}, {}, {}};
  e.key = key;
  queue_.push_back(std::move(e));
}

void Input::Dispatch() {
  // Handlers may queue more input (tests do); that waits for the next frame.
  std::deque<Event> events;
  events.swap(queue_);
  for (const Event& e : events) Deliver(e);
}

Vec2 Input::ToWorld(Vec2 screen_position) const {
  return WorldFromScreen(world_, screen_position);
}

SceneObject* Input::HitTest(Vec2 screen_position) const {
  Vec2 p = ToWorld(screen_position);
  std::vector<DrawItem> items = CollectDrawList(world_);
  // world_rect is not clipped, so without the world_clip test the hidden part of a half-scrolled
  // row would still take hits.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->widget->raycastTarget && it->world_rect.Contains(p) && it->world_clip.Contains(p))
      return const_cast<SceneObject*>(it->object);
  return nullptr;
}

void Input::Deliver(const Event& e) {
  switch (e.kind) {
    case Event::kDown:
      return Down(e.position);
    case Event::kMove:
      return Move(e.position);
    case Event::kUp:
      return Up(e.position);
    case Event::kWheel: {
      SceneObject* target = TargetFor<ScrollHandler>(HitTest(e.position));
      PointerEvent pe{ToWorld(e.position), ToWorld(e.position), {}, e.steps};
      return Send<ScrollHandler>(world_, target, [&](ScrollHandler& h) { h.OnScroll(pe); });
    }
    case Event::kText:
      if (InputField* f = focused_.get()) f->InsertText(e.text);
      return;
    case Event::kKey: {
      InputField* f = focused_.get();
      // Enter and Backspace stop at the focused field. Escape goes on to the listeners even while
      // a field is being edited.
      if (f && e.key == Key::kEnter) return f->Submit();
      if (f && e.key == Key::kBackspace) return f->DeleteBackward();
      // Iterates over a copy, so a listener may add another one during the loop; the new one first
      // hears the next key.
      auto listeners = key_listeners_;
      for (auto& l : listeners) l(e.key);
      return;
    }
  }
}

void Input::Down(Vec2 screen) {
  SceneObject* hit = HitTest(screen);
  // Pressing anywhere but the field being edited ends its edit.
  if (InputField* f = focused_.get(); f && (!hit || &f->object() != hit)) f->Blur();
  pressed_ = true;
  press_position_ = last_position_ = ToWorld(screen);
  // The three lookups climb from the same hit but may end at different objects: for a button
  // inside a scroll view, the click belongs to the button and the drag to the scroll view.
  press_target_ = TargetFor<PointerClickHandler>(hit);
  down_target_ = TargetFor<PointerDownHandler>(hit);
  drag_candidate_ = TargetFor<DragHandler>(hit);
  drag_target_.reset();
  PointerEvent pe{press_position_, press_position_, {}, {}};
  Send<DragHandler>(world_, drag_candidate_.get(),
                    [&](DragHandler& h) { h.OnInitializePotentialDrag(pe); });
  Send<PointerDownHandler>(world_, down_target_.get(),
                           [&](PointerDownHandler& h) { h.OnPointerDown(pe); });
}

void Input::Move(Vec2 screen) {
  if (!pressed_) return;
  Vec2 p = ToWorld(screen);
  PointerEvent pe{p, press_position_, p - last_position_, {}};
  // Updated even below the threshold, so the delta of the event that starts a drag covers the last
  // step, not the whole way from the press.
  last_position_ = p;
  if (!drag_target_) {
    // Measured from the press, so small steps add up. With a threshold of 10, a move of (6, 8) is
    // exactly 10 and can still be a click; (8, 8) is about 11.3 and starts the drag.
    Vec2 moved = p - press_position_;
    if (!drag_candidate_ || std::hypot(moved.x, moved.y) <= drag_threshold) return;
    // Past the threshold the press is a drag, and no longer a click.
    drag_target_ = drag_candidate_;
    // With the click target gone, the release cannot click even if the drag target is destroyed
    // before then.
    press_target_.reset();
    Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnBeginDrag(pe); });
  }
  // The move that crosses the threshold sends OnBeginDrag and then OnDrag with the same event.
  Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnDrag(pe); });
}

void Input::Up(Vec2 screen) {
  if (!pressed_) return;
  pressed_ = false;
  Vec2 p = ToWorld(screen);
  PointerEvent pe{p, press_position_, p - last_position_, {}};
  // The release goes to the object that took the press, even when the pointer has left it, and
  // comes before the end of the drag or the click.
  Send<PointerUpHandler>(world_, down_target_.get(),
                         [&](PointerUpHandler& h) { h.OnPointerUp(pe); });
  if (drag_target_) {
    Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnEndDrag(pe); });
  } else if (SceneObject* target = press_target_.get();
             target && TargetFor<PointerClickHandler>(HitTest(screen)) == target) {
    Send<PointerClickHandler>(world_, target,
                              [&](PointerClickHandler& h) { h.OnPointerClick(pe); });
  }
  // Cleared after the sends, so dragging() still holds true inside OnEndDrag unless the target is
  // destroyed.
  press_target_.reset();
  down_target_.reset();
  drag_candidate_.reset();
  drag_target_.reset();
}

void Input::OpenKeyboard(KeyboardRequest request) {
  keyboard_open_ = true;
  keyboard_ = std::move(request);
}

void Input::CloseKeyboard() {
  // The last request is kept and stays readable through keyboard() after closing.
  keyboard_open_ = false;
}

}  // namespace engine
