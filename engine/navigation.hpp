#pragma once
// Named views and popups, switched by named events as a navigation graph (data) says, with a
// history for "Back". Showing a view sets its object active; hiding sets it inactive.
//
// Graph file:
// {
//   "views":  { "Login": "Canvas/Login", "Home": "Canvas/Home" },
//   "popups": { "Alert": "Canvas/Alert" },
//   "start":  ["Login"],
//   "events": {
//     "LoginSuccess": { "show": ["Home"], "hide": ["Login"] },
//     "GoToMaps": [ { "from": ["Login"], "show": ["Maps"], "hide": ["Login"] },
//                   { "show": ["Maps"], "hide": ["Home"] } ]
//   }
// }
// An event may list several transitions; the first whose "from" names a shown view (or that
// has no "from") applies. "Back" restores the views shown before the last event, unless the
// graph defines "Back" itself. An event that applies nowhere is logged and changes nothing.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/status.hpp"

namespace engine {

class World;

class Navigator {
 public:
  explicit Navigator(World& world);

  // While screens are still being added: a view or popup with no object is kept as an empty
  // name (events show and hide nothing for it) instead of refusing the graph. Off by default.
  void set_missing_views_allowed(bool allowed) { allow_missing_views_ = allowed; }
  // The object paths the last graph named that had no object.
  const std::vector<std::string>& missing_views() const { return missing_views_; }

  // Reads the graph and finds its views and popups in the world; nothing changes on error.
  Status LoadGraphFile(const std::string& path);
  Status LoadGraphText(std::string_view json, std::string_view file_name);

  void AddView(std::string name, SceneObject& object);
  void AddPopup(std::string name, SceneObject& object);
  struct Transition {
    std::vector<std::string> from;
    std::vector<std::string> show;
    std::vector<std::string> hide;
  };
  void AddTransition(std::string event, Transition transition);
  // Shows the start views and hides every other view and popup.
  void ShowStart();

  // True when the event changed something.
  bool SendEvent(std::string_view event);
  bool Back();
  // Shows the popup and returns it, or an empty Ref when there is none of that name.
  Ref<SceneObject> ShowPopup(std::string_view name);
  bool HidePopup(std::string_view name);

  bool IsShown(std::string_view view) const;
  std::vector<std::string> shown_views() const;  // in name order
  std::size_t history_size() const { return history_.size(); }
  Ref<SceneObject> view(std::string_view name) const;

  static constexpr std::size_t kMaxHistory = 64;

 private:
  void Apply(const std::vector<std::string>& shown_before, const Transition& t);
  void Restore(const std::vector<std::string>& shown);

  World& world_;
  std::map<std::string, Ref<SceneObject>, std::less<>> views_;
  std::map<std::string, Ref<SceneObject>, std::less<>> popups_;
  std::map<std::string, std::vector<Transition>, std::less<>> events_;
  std::vector<std::string> start_;
  std::vector<std::vector<std::string>> history_;
  bool allow_missing_views_ = false;
  std::vector<std::string> missing_views_;
};

}  // namespace engine
