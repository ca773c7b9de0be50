// Reading the navigation graph file: every view named in it must exist, in the file and in
// the world, before anything of it is taken.

#include <exception>

#include <simdjson.h>

#include "engine/navigation.hpp"
#include "engine/world.hpp"

namespace engine {

namespace dom = simdjson::dom;

namespace {

using ObjectMap = std::map<std::string, Ref<SceneObject>, std::less<>>;

// Here, as in the rest of the reader, get returns an error code, so a true condition means the
// value has another type. On false, out may already hold the names before the bad item; callers
// turn that into an error and the whole reader is dropped.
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

// Gathers the graph in its own members, so the Navigator stays untouched until the whole file has
// passed. Each reading method returns an error text, and an empty string means success.
class GraphReader {
 public:
  GraphReader(World& world, bool allow_missing) : world_(world), allow_missing_(allow_missing) {}

  std::string Read(dom::element root);

  ObjectMap views;
  ObjectMap popups;
  std::map<std::string, std::vector<Navigator::Transition>, std::less<>> events;
  std::vector<std::string> start;
  std::vector<std::string> missing;  // paths with no object, when allowed

 private:
  std::string Objects(dom::element e, ObjectMap& into, const char* what);
  std::string Events(dom::element e);
  std::string OneTransition(dom::element e, const std::string& where, Navigator::Transition& t);
  // The first name that is not a view of this file, or empty.
  std::string Unknown(const std::vector<std::string>& names) const;

  World& world_;
  bool allow_missing_;
};

std::string GraphReader::Read(dom::element root) {
  dom::object top;
  if (root.get(top)) return "expected an object at the top";
  // Events are kept aside until the loop ends, because keys may come in any order and a transition
  // can only be checked once views is filled. The start names are checked after the loop for the
  // same reason.
  dom::element events_element;
  bool has_events = false;
  for (auto [key, value] : top) {
    std::string error;
    if (key == "views") {
      error = Objects(value, views, "views");
    } else if (key == "popups") {
      error = Objects(value, popups, "popups");
    } else if (key == "start") {
      if (!Names(value, start)) error = "'start' must be a list of view names";
    } else if (key == "events") {
      events_element = value;
      has_events = true;
    } else {
      error = "unknown key '" + std::string(key) + "'";
    }
    if (!error.empty()) return error;
  }
  if (std::string bad = Unknown(start); !bad.empty()) return "start: unknown view '" + bad + "'";
  return has_events ? Events(events_element) : std::string();
}

std::string GraphReader::Objects(dom::element e, ObjectMap& into, const char* what) {
  dom::object o;
  if (e.get(o)) return std::string("'") + what + "' must map names to object paths";
  for (auto [name, value] : o) {
    std::string where = std::string(what) + " '" + std::string(name) + "': ";
    std::string_view path;
    if (value.get(path)) return where + "expected a path";
    SceneObject* obj = world_.Find(path);
    if (!obj && !allow_missing_) return where + "no object at '" + std::string(path) + "'";
    // The name is still stored below, with an empty Ref, so start and events may use it without
    // being refused as unknown. The Navigator tests each Ref before use and passes over empty
    // ones.
    if (!obj) missing.emplace_back(path);
    into[std::string(name)] = obj;
  }
  return {};
}

// An event maps to one transition or to a list of them.
std::string GraphReader::Events(dom::element e) {
  dom::object o;
  if (e.get(o)) return "'events' must be an object";
  for (auto [name, value] : o) {
    std::string where = "event '" + std::string(name) + "': ";
    // A single transition is wrapped as a list of one, so both forms take the same path below. The
    // elements are light handles into the parser's document, not copies of the data.
    std::vector<dom::element> items;
    dom::array list;
    if (!value.get(list))
      for (dom::element item : list) items.push_back(item);
    else
      items.push_back(value);
    for (dom::element item : items) {
      Navigator::Transition t;
      if (std::string error = OneTransition(item, where, t); !error.empty()) return error;
      // Appending keeps file order, which decides which transition SendEvent tries first. An event
      // with an empty list never gets here, so it gets no entry at all.
      events[std::string(name)].push_back(std::move(t));
    }
  }
  return {};
}

// A key that is left out leaves its list empty: without "from" the transition applies whatever is
// shown, and without "hide" it only shows.
std::string GraphReader::OneTransition(dom::element e, const std::string& where,
                                       Navigator::Transition& t) {
  dom::object o;
  if (e.get(o)) return where + "expected a transition object";
  for (auto [key, value] : o) {
    std::vector<std::string>* into = key == "from"   ? &t.from
                                     : key == "show" ? &t.show
                                     : key == "hide" ? &t.hide
                                                     : nullptr;
    if (!into) return where + "unknown key '" + std::string(key) + "'";
    if (!Names(value, *into)) return where + "'" + std::string(key) + "' must list views";
    if (std::string bad = Unknown(*into); !bad.empty()) return where + "unknown view '" + bad + "'";
  }
  return {};
}

// Looks only in this file's views, so a popup's name, or a view known only through AddView, is
// refused in start and events.
std::string GraphReader::Unknown(const std::vector<std::string>& names) const {
  for (const std::string& n : names)
    if (!views.count(n)) return n;
  return {};
}

}  // namespace

Status Navigator::LoadGraphFile(const std::string& path) {
  // The parser may read some bytes past the end of the text, so simdjson wants its input in a
  // buffer with padding; the text overload copies its input into one too.
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text))
    return Status::Fail(path + ": cannot read the file");
  return LoadGraphText(std::string_view(text.data(), text.size()), path);
}

Status Navigator::LoadGraphText(std::string_view json, std::string_view file_name) {
  std::string file(file_name);
  try {
    // Owns the document that root and every element and string view taken from it point into, so
    // it must live until Read returns. What the reader keeps is copied into its own strings.
    dom::parser parser;
    simdjson::padded_string text(json);
    dom::element root;
    if (auto err = parser.parse(text).get(root))
      return Status::Fail(file + ": malformed JSON: " + simdjson::error_message(err));
    GraphReader reader(world_, allow_missing_views_);
    if (std::string error = reader.Read(root); !error.empty())
      return Status::Fail(file + ": " + error);
    // Only reached when the whole graph was accepted. Views, popups and events merge by name: an
    // entry from an earlier load stays unless this file names it too, and an event's new list
    // replaces the old one instead of extending it. The start and missing lists are replaced
    // whole. No object is activated here; ShowStart does that.
    for (auto& [name, ref] : reader.views) views_[name] = ref;
    for (auto& [name, ref] : reader.popups) popups_[name] = ref;
    for (auto& [name, list] : reader.events) events_[name] = std::move(list);
    start_ = std::move(reader.start);
    missing_views_ = std::move(reader.missing);
    return Status::Ok();
  } catch (const std::exception& e) {
    return Status::Fail(file + ": " + e.what());
  }
}

}  // namespace engine
