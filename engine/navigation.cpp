#include "engine/navigation.hpp"

#include <algorithm>
#include <exception>

#include <simdjson.h>

#include "engine/world.hpp"

namespace engine {

namespace dom = simdjson::dom;

namespace {

bool Names(dom::element e, std::vector<std::string>& out) {
  dom::array a;
  if (e.get(a)) return false;
  for (dom::element item : a) {
    std::string_view s;
    if (item.get(s)) return false;
    out.emplace_back(s);
  }
  return true;
}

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
  if (event == "Back") return Back();
  world_.Log("navigation: no transition for event \"" + std::string(event) + "\"");
  return false;
}

// Hides first, so a view both hidden and shown by one event ends up shown.
void Navigator::Apply(const std::vector<std::string>& shown_before, const Transition& t) {
  history_.push_back(shown_before);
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
  std::vector<std::string> previous = std::move(history_.back());
  history_.pop_back();
  Restore(previous);
  return true;
}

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

Status Navigator::LoadGraphFile(const std::string& path) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text))
    return Status::Fail(path + ": cannot read the file");
  return LoadGraphText(std::string_view(text.data(), text.size()), path);
}

Status Navigator::LoadGraphText(std::string_view json, std::string_view file_name) {
  std::string file(file_name);
  auto fail = [&](const std::string& what) { return Status::Fail(file + ": " + what); };
  try {
    dom::parser parser;
    simdjson::padded_string text(json);
    dom::element root;
    if (auto err = parser.parse(text).get(root))
      return fail(std::string("malformed JSON: ") + simdjson::error_message(err));
    dom::object top;
    if (root.get(top)) return fail("expected an object at the top");
    std::map<std::string, Ref<SceneObject>, std::less<>> views, popups;
    std::map<std::string, std::vector<Transition>, std::less<>> events;
    std::vector<std::string> start;
    auto read_objects = [&](dom::element e, auto& into, const char* what) -> std::string {
      dom::object o;
      if (e.get(o)) return std::string("'") + what + "' must map names to object paths";
      for (auto [name, value] : o) {
        std::string_view path;
        if (value.get(path))
          return std::string(what) + " '" + std::string(name) + "': expected a path";
        SceneObject* obj = world_.Find(path);
        if (!obj)
          return std::string(what) + " '" + std::string(name) + "': no object at '" +
                 std::string(path) + "'";
        into[std::string(name)] = obj;
      }
      return {};
    };
    dom::element events_element;
    bool has_events = false;
    for (auto [key, value] : top) {
      std::string error;
      if (key == "views")
        error = read_objects(value, views, "views");
      else if (key == "popups")
        error = read_objects(value, popups, "popups");
      else if (key == "start") {
        if (!Names(value, start)) error = "'start' must be a list of view names";
      } else if (key == "events") {
        events_element = value;
        has_events = true;
      } else {
        error = "unknown key '" + std::string(key) + "'";
      }
      if (!error.empty()) return fail(error);
    }
    auto known = [&](const std::vector<std::string>& names, std::string& bad) {
      for (auto& n : names)
        if (!views.count(n)) {
          bad = n;
          return false;
        }
      return true;
    };
    std::string bad;
    if (!known(start, bad)) return fail("start: unknown view '" + bad + "'");
    if (has_events) {
      dom::object o;
      if (events_element.get(o)) return fail("'events' must be an object");
      for (auto [name, value] : o) {
        std::string where = "event '" + std::string(name) + "': ";
        std::vector<dom::element> items;
        dom::array list;
        if (!value.get(list))
          for (dom::element item : list) items.push_back(item);
        else
          items.push_back(value);
        for (dom::element item : items) {
          dom::object t;
          if (item.get(t)) return fail(where + "expected a transition object");
          Transition tr;
          for (auto [k, v] : t) {
            std::vector<std::string>* into = k == "from"   ? &tr.from
                                             : k == "show" ? &tr.show
                                             : k == "hide" ? &tr.hide
                                                           : nullptr;
            if (!into) return fail(where + "unknown key '" + std::string(k) + "'");
            if (!Names(v, *into)) return fail(where + "'" + std::string(k) + "' must list views");
            if (!known(*into, bad)) return fail(where + "unknown view '" + bad + "'");
          }
          events[std::string(name)].push_back(std::move(tr));
        }
      }
    }
    for (auto& [n, r] : views) views_[n] = r;
    for (auto& [n, r] : popups) popups_[n] = r;
    for (auto& [n, list] : events) events_[n] = std::move(list);
    start_ = std::move(start);
    return Status::Ok();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace engine
