/*
 * Turns queued user input into calls on component handlers. The public entry points only append
 * events; Dispatch later delivers them in order, and Deliver sends each kind to its own routine. A
 * press fixes its click, down and drag targets in Down, Move may turn it into a drag, and Up ends
 * it and clears the targets. Keys work on the edited field or on the key focus, which presses and
 * keys share, and otherwise reach the key listeners. Handlers may destroy objects while they run,
 * so targets are held as Ref and looked at again after calls.
 */
#include "engine/input.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/component.hpp"
#include "engine/draw.hpp"
#include "engine/focus.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

template <class Handler>
std::vector<Handler*> HandlersOn(SceneObject& o) {
  std::vector<Handler*> out;
  for (std::size_t i = 0; i < o.component_count(); ++i) {
    Component& c = o.component(i);
    // A hidden or disabled component does not count, so TargetFor goes on to an ancestor when an
    // object's only handler is not shown.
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

// Calls fn on each handler of the target, from a list made before the first call. A null target is
// ignored, so callers can pass an expired Ref's pointer.
template <class Handler, class Fn>
void Send(World& world, SceneObject* target, Fn fn) {
  if (!target) return;
  Ref<SceneObject> keep(target);
  for (Handler* h : HandlersOn<Handler>(*target)) {
    // A failing handler is logged and the next one still runs. An exception that got out of
    // Dispatch would leave World::Frame before it clears in_frame_, and later frames would be
    // ignored.
    try {
      fn(*h);
    } catch (const std::exception& e) {
      world.Log(std::string("input handler failed: ") + e.what());
    } catch (...) {
      world.Log("input handler failed");
    }
    // The handler may have destroyed the target, which leaves the remaining pointers in the list
    // dangling.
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
  // The loop runs over a local deque, so a handler that queues input cannot invalidate its
  // iterators.
  events.swap(queue_);
  for (const Event& e : events) Deliver(e);
}

Vec2 Input::ToWorld(Vec2 screen_position) const {
  return WorldFromScreen(world_, screen_position);
}

// Walks the draw list backwards, so the first match is what was drawn last. The point must lie in
// both the item's rect and its clip; a row scrolled out of its viewport is not hit. The list is
// collected anew on each call.
SceneObject* Input::HitTest(Vec2 screen_position) const {
  Vec2 p = ToWorld(screen_position);
  std::vector<DrawItem> items = CollectDrawList(world_);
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
    case Event::kWheel:
      // Remembered for KeyScrollView, as Down and Move do for themselves.
      pointer_position_ = e.position;
      return DeliverWheel(e);
    case Event::kText:
      if (InputField* f = focused_.get()) f->InsertText(e.text);
      return;
    case Event::kKey:
      return KeyDown(e.key);
  }
}

// Climbs from the hit object to the first handler that accepts the steps. If none does, the
// innermost handler still gets OnScroll: with a list inside a page, the page gets the wheel only
// when the list refuses it and the page takes it.
void Input::DeliverWheel(const Event& e) {
  ScrollHandler* taker = nullptr;
  ScrollHandler* innermost = nullptr;
  SceneObject* target = nullptr;
  for (SceneObject* o = HitTest(e.position); o && !taker; o = o->parent()) {
    for (ScrollHandler* h : HandlersOn<ScrollHandler>(*o)) {
      if (!innermost) innermost = h, target = o;
      if (h->TakesScroll(e.steps)) {
        taker = h, target = o;
        break;
      }
    }
  }
  ScrollHandler* handler = taker ? taker : innermost;
  if (!handler) return;
  Ref<SceneObject> keep(target);
  PointerEvent pe{ToWorld(e.position), ToWorld(e.position), {}, e.steps};
  try {
    handler->OnScroll(pe);
  } catch (const std::exception& ex) {
    world_.Log(std::string("input handler failed: ") + ex.what());
  }
}

// The stored reference is not cleared when its object is hidden or stops being focusable; it is
// filtered at each read, so the focus comes back if the object does.
SceneObject* Input::key_focus() const {
  SceneObject* o = key_focus_.get();
  return o && o->active_in_hierarchy() && IsFocusable(*o) ? o : nullptr;
}

void Input::FocusObject(SceneObject& object) {
  // The field being edited is left before the focus moves, unless it is the very object that gets
  // it.
  if (InputField* f = focused_.get(); f && &f->object() != &object) f->Blur();
  key_focus_ = &object;
  ring_shown_ = true;
  ScrollIntoView(object);
  // A field takes the typing as soon as it has the focus.
  if (auto* field = object.GetComponent<InputField>(); field && field->interactable)
    if (!field->focused()) field->Focus();
}

// Moves through the reading order and wraps at both ends. Adding the size keeps the remainder from
// going negative: with 5 entries, step -1 from index 0 gives (0 - 1 + 5) % 5 = 4. With no focus,
// or one that is out of reach, it starts at the first entry going forward and at the last going
// back.
void Input::MoveFocus(int step) {
  const std::vector<SceneObject*> order = FocusOrder(world_);
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), key_focus());
  std::ptrdiff_t next;
  if (at == order.end())
    next = step > 0 ? 0 : static_cast<std::ptrdiff_t>(order.size()) - 1;
  else
    next = ((at - order.begin()) + step + static_cast<std::ptrdiff_t>(order.size())) %
           static_cast<std::ptrdiff_t>(order.size());
  FocusObject(*order[static_cast<std::size_t>(next)]);
}

// Returns false when nothing moved, which lets KeyDown scroll instead for Up and Down.
bool Input::MoveFocusToward(Vec2 direction) {
  SceneObject* from = key_focus();
  if (!from) return false;
  SceneObject* to = NeighbourInDirection(FocusOrder(world_), *from, direction);
  if (!to) return false;
  FocusObject(*to);
  return true;
}

// As a tap on it: the click handlers of the object.
void Input::Activate(SceneObject& object) {
  const Rect r = object.rect().WorldRect();
  const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
  PointerEvent pe{at, at, {}, {}};
  Send<PointerClickHandler>(world_, &object, [&](PointerClickHandler& h) { h.OnPointerClick(pe); });
}

void Input::EnterInField(InputField& field) {
  // Read before Submit, whose listeners may change or destroy the field.
  const bool acts_on_submit = field.has_submit_listeners();
  Ref<SceneObject> object(&field.object());
  field.Submit();
  if (!object || !object->active_in_hierarchy()) return;
  // The order is taken after Submit, so it reflects what the listeners showed or hid. For name,
  // password, Send: Enter in name focuses password, and Enter in password presses Send if password
  // has no submit listeners.
  const std::vector<SceneObject*> order = FocusOrder(world_);
  const auto at = std::find(order.begin(), order.end(), object.get());
  if (at == order.end() || at + 1 == order.end()) return;
  SceneObject* next = *(at + 1);
  if (next->GetComponent<InputField>()) return FocusObject(*next);
  // The last field of a form sends it; a field on its own (a search) is sent by its submit.
  const bool in_form = at != order.begin() && (*(at - 1))->GetComponent<InputField>();
  if (!acts_on_submit && in_form && next->GetComponent<Button>()) {
    // Set directly rather than through FocusObject, so the view does not scroll before the press.
    key_focus_ = next;
    ring_shown_ = true;
    Activate(*next);
  }
}

// The topmost reachable cancel button: the last one in draw order that a press would reach.
bool Input::PressCancel() {
  const std::vector<SceneObject*> order = FocusOrder(world_);
  SceneObject* best = nullptr;
  std::size_t best_index = 0;
  const std::vector<DrawItem> items = CollectDrawList(world_);
  for (SceneObject* o : order) {
    auto* button = o->GetComponent<Button>();
    if (!button || !button->cancel) continue;
    // A button ranks by the last draw item that belongs to it or to a descendant. If one cancel
    // button's items end at index 4 and another's at 9, the second is pressed. One that draws
    // nothing is never chosen.
    for (std::size_t i = 0; i < items.size(); ++i)
      if ((items[i].object == o || o->IsAncestorOf(*items[i].object)) && (!best || i >= best_index))
        best = o, best_index = i;
  }
  if (!best) return false;
  Activate(*best);
  return true;
}

// Tries the innermost movable view around the key focus, then the one under the pointer, then the
// largest reachable one. Views that cannot move vertically are skipped at each stage.
ScrollRect* Input::KeyScrollView() const {
  auto vertical = [](SceneObject& o) -> ScrollRect* {
    for (ScrollRect* s : EnclosingScrollViews(o))
      if (s->CanMove(Axis::kVertical)) return s;
    return nullptr;
  };
  if (SceneObject* f = key_focus())
    if (ScrollRect* s = vertical(*f)) return s;
  // The position starts at -1, meaning no pointer has been seen yet.
  if (pointer_position_.x >= 0)
    for (SceneObject* o = HitTest(pointer_position_); o; o = o->parent())
      for (ScrollRect* s : o->GetComponents<ScrollRect>())
        if (s->shown() && s->CanMove(Axis::kVertical)) return s;
  // The largest vertical view a press can reach.
  ScrollRect* best = nullptr;
  // The comparison below is strict, so an empty viewport never wins and the first of equal views
  // in draw order is kept.
  float best_area = 0;
  const std::vector<DrawItem> items = CollectDrawList(world_);
  for (const DrawItem& item : items) {
    for (ScrollRect* s : item.object->GetComponents<ScrollRect>()) {
      if (!s->shown() || !s->CanMove(Axis::kVertical)) continue;
      const Rect r = s->ViewportRect().WorldRect();
      const Rect on_screen = ScreenFromWorld(world_, r);
      // A view counts only if a press at the middle of its viewport lands on it or inside it,
      // which leaves out views covered by something else.
      SceneObject* hit =
          HitTest({on_screen.x + on_screen.width / 2, on_screen.y + on_screen.height / 2});
      if (!hit || (hit != item.object && !item.object->IsAncestorOf(*hit))) continue;
      if (r.width * r.height > best_area) best = s, best_area = r.width * r.height;
    }
  }
  return best;
}

void Input::ScrollWithKey(Key key) {
  ScrollRect* view = KeyScrollView();
  if (!view) return;
  // A page step keeps one line of overlap: a viewport 600 high with a line of 40 moves by 560.
  const float page = view->ViewportRect().WorldRect().height;
  const float line = view->scrollSensitivity * view->ViewportRect().WorldScale().y;
  switch (key) {
    case Key::kUp:
      return view->ScrollBy({0, -line});
    case Key::kDown:
      return view->ScrollBy({0, line});
    case Key::kPageUp:
      return view->ScrollBy({0, -(page - line)});
    case Key::kPageDown:
      return view->ScrollBy({0, page - line});
    case Key::kHome:
      // The normalized position is 1 at the top and 0 at the bottom.
      return view->SetVerticalNormalizedPosition(1);
    case Key::kEnd:
      return view->SetVerticalNormalizedPosition(0);
    default:
      return;
  }
}

// Returning means the key was taken; breaking out of the switch passes it to the listeners. Left
// and Right count as taken even when there is no neighbour.
void Input::KeyDown(Key key) {
  InputField* field = focused_.get();
  switch (key) {
    case Key::kBackspace:
      if (field) field->DeleteBackward();
      return;
    case Key::kTab:
    case Key::kBackTab:
      return MoveFocus(key == Key::kTab ? 1 : -1);
    case Key::kEnter:
      if (field) return EnterInField(*field);
      [[fallthrough]];
    case Key::kSpace:
      // While a field is being edited, Space activates nothing and goes on to the listeners.
      if (SceneObject* f = key_focus(); f && !field) {
        ring_shown_ = true;
        return Activate(*f);
      }
      break;
    case Key::kEscape:
      if (field) return field->Blur();
      if (PressCancel()) return;
      break;
    case Key::kLeft:
      MoveFocusToward({-1, 0});
      return;
    case Key::kRight:
      MoveFocusToward({1, 0});
      return;
    case Key::kUp:
    case Key::kDown:
      if (MoveFocusToward({0, key == Key::kUp ? -1.f : 1.f})) return;
      return ScrollWithKey(key);
    case Key::kPageUp:
    case Key::kPageDown:
    case Key::kHome:
    case Key::kEnd:
      return ScrollWithKey(key);
  }
  // A copy, so that a listener can add another during the loop; the new one is first called for
  // the next key.
  auto listeners = key_listeners_;
  for (auto& l : listeners) l(key);
}

void Input::Down(Vec2 screen) {
  pointer_position_ = screen;
  SceneObject* hit = HitTest(screen);
  ring_shown_ = false;
  // Pressing anywhere but the field being edited ends its edit.
  if (InputField* f = focused_.get(); f && (!hit || &f->object() != hit)) f->Blur();
  pressed_ = true;
  press_screen_ = screen;
  press_position_ = last_position_ = ToWorld(screen);
  press_target_ = TargetFor<PointerClickHandler>(hit);
  // The keys go on from what was pressed, as they would from a click in a browser.
  if (press_target_ && IsFocusable(*press_target_)) key_focus_ = press_target_;
  down_target_ = TargetFor<PointerDownHandler>(hit);
  drag_candidate_ = TargetFor<DragHandler>(hit);
  drag_target_.reset();
  PointerEvent pe{press_position_, press_position_, {}, {}};
  // Drag handlers hear of the press before the down handlers do. If one of them destroys the down
  // target, its Ref is empty and the second Send does nothing.
  Send<DragHandler>(world_, drag_candidate_.get(),
                    [&](DragHandler& h) { h.OnInitializePotentialDrag(pe); });
  Send<PointerDownHandler>(world_, down_target_.get(),
                           [&](PointerDownHandler& h) { h.OnPointerDown(pe); });
}

void Input::Move(Vec2 screen) {
  pointer_position_ = screen;
  if (!pressed_) return;
  Vec2 p = ToWorld(screen);
  PointerEvent pe{p, press_position_, p - last_position_, {}};
  // Updated even below the threshold, so the first drag delta covers just the latest move, not the
  // whole way from the press.
  last_position_ = p;
  if (!drag_target_) {
    if (!MovedPastThreshold(screen)) return;
    // Past the threshold the press is a drag, and no longer a click, whether or not anything
    // under it drags.
    press_target_.reset();
    // With no drag handler the press stays dead: moving back to the start does not make it a click
    // again.
    if (!drag_candidate_) return;
    drag_target_ = drag_candidate_;
    Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnBeginDrag(pe); });
  }
  Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnDrag(pe); });
}

bool Input::MovedPastThreshold(Vec2 screen) const {
  const Vec2 moved = screen - press_screen_;
  // A distance equal to the threshold is still a tap: with 10, a move of (6, 8) is exactly 10 and
  // passes, while (6, 9) does not.
  return std::hypot(moved.x, moved.y) > drag_threshold;
}

void Input::Up(Vec2 screen) {
  if (!pressed_) return;
  // Cleared before the handlers run, so pointer_down() is already false in them, while dragging()
  // stays true through OnEndDrag.
  pressed_ = false;
  Vec2 p = ToWorld(screen);
  PointerEvent pe{p, press_position_, p - last_position_, {}};
  // Goes to the object that took the press, wherever the pointer is released.
  Send<PointerUpHandler>(world_, down_target_.get(),
                         [&](PointerUpHandler& h) { h.OnPointerUp(pe); });
  if (drag_target_) {
    Send<DragHandler>(world_, drag_target_.get(), [&](DragHandler& h) { h.OnEndDrag(pe); });
  } else if (SceneObject* target = press_target_.get();
             target && !MovedPastThreshold(screen) &&
             TargetFor<PointerClickHandler>(HitTest(screen)) == target) {
    Send<PointerClickHandler>(world_, target,
                              [&](PointerClickHandler& h) { h.OnPointerClick(pe); });
  }
  press_target_.reset();
  down_target_.reset();
  drag_candidate_.reset();
  drag_target_.reset();
}

void Input::OpenKeyboard(KeyboardRequest request) {
  keyboard_open_ = true;
  keyboard_ = std::move(request);
}

// The last request stays readable through keyboard() after closing.
void Input::CloseKeyboard() {
  keyboard_open_ = false;
}

}  // namespace engine
