/*
 * Switches views by activating and deactivating scene objects, so each object's own active flag is
 * the record of what is shown. SendEvent takes the names shown now and passes them, with the first
 * transition that applies, to Apply, which saves them in the history before it changes a view.
 * Back pops the newest saved list and Restore makes the views match it. Events and Back look up
 * views alone; popups have their own map and calls.
 */
#include "engine/navigation.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace engine {

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

Navigator::Navigator(World& world) : world_(world) {}

void Navigator::AddView(std::string name, SceneObject& object) {
  views_[std::move(name)] = &object;
}

void Navigator::AddPopup(std::string name, SceneObject& object) {
  popups_[std::move(name)] = &object;
}

void Navigator::AddTransition(std::string event, Transition transition) {
  events_[std::move(event)].push_back(std::move(transition));
}

void Navigator::ShowStart() {
  for (auto& [name, ref] : popups_)
    if (ref) ref->SetActive(false);
  Restore(start_);
  history_.clear();
}

bool Navigator::IsShown(std::string_view view) const {
  auto it = views_.find(view);
  // Reads the object's own flag, so a view under an inactive parent still counts as shown.
  return it != views_.end() && it->second && it->second->active_self();
}

std::vector<std::string> Navigator::shown_views() const {
  std::vector<std::string> out;
  for (auto& [name, ref] : views_)
    if (ref && ref->active_self()) out.push_back(name);
  return out;
}

Ref<SceneObject> Navigator::view(std::string_view name) const {
  auto it = views_.find(name);
  return it == views_.end() ? Ref<SceneObject>() : it->second;
}

bool Navigator::SendEvent(std::string_view event) {
  std::vector<std::string> shown = shown_views();
  if (auto it = events_.find(event); it != events_.end()) {
    for (const Transition& t : it->second) {
      bool applies = t.from.empty() || std::any_of(t.from.begin(), t.from.end(),
                                                   [&](auto& v) { return Contains(shown, v); });
      if (!applies) continue;
      Apply(shown, t);
      return true;
    }
  }
  // Reached also when the graph has a "Back" event but none of its transitions applies; the
  // history then serves as the fallback.
  if (event == "Back") return Back();
  world_.Log("navigation: no transition for event \"" + std::string(event) + "\"");
  return false;
}

// Hides first, so a view both hidden and shown by one event ends up shown.
void Navigator::Apply(const std::vector<std::string>& shown_before, const Transition& t) {
  history_.push_back(shown_before);
  // The 65th entry pushes out the oldest, so Back can undo at most the last 64 events.
  if (history_.size() > kMaxHistory) history_.erase(history_.begin());
  for (auto& name : t.hide)
    if (auto v = view(name)) v->SetActive(false);
  for (auto& name : t.show)
    if (auto v = view(name)) v->SetActive(true);
}

bool Navigator::Back() {
  if (history_.empty()) {
    world_.Log("navigation: nothing to go back to");
    return false;
  }
  // Taken out before Restore runs, because SetActive can run component steps, and a step that
  // sends an event changes history_.
  std::vector<std::string> previous = std::move(history_.back());
  history_.pop_back();
  Restore(previous);
  return true;
}

// A view that is already in the wanted state is left alone by SetActive, so one present both
// before and after gets no extra hide and show.
void Navigator::Restore(const std::vector<std::string>& shown) {
  for (auto& [name, ref] : views_)
    if (ref && !Contains(shown, name)) ref->SetActive(false);
  for (auto& [name, ref] : views_)
    if (ref && Contains(shown, name)) ref->SetActive(true);
}

Ref<SceneObject> Navigator::ShowPopup(std::string_view name) {
  auto it = popups_.find(name);
  if (it == popups_.end() || !it->second) return {};
  it->second->SetActive(true);
  return it->second;
}

bool Navigator::HidePopup(std::string_view name) {
  auto it = popups_.find(name);
  if (it == popups_.end() || !it->second) return false;
  it->second->SetActive(false);
  return true;
}

}  // namespace engine
