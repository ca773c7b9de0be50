/*
 * Keeps the tree of scene objects. Each placed object is owned by its parent's child list or, for
 * a root, by the world's list, while parent_ only points upwards. Changes to the active part first
 * mark the phases' lists as outdated, then update the flags or links, and last let Lifecycle run
 * the steps that follow.
 */
#include "engine/scene.hpp"

#include <algorithm>

#include "engine/component.hpp"
#include "engine/lifecycle.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  // Always the first component, which is why rect() can cast components_[0] unchecked.
  auto rect = std::make_unique<RectTransform>();
  rect->object_ = this;
  components_.push_back(std::move(rect));
}

SceneObject::~SceneObject() {
  // Children first, then own components in reverse: nothing refers upwards while it goes.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

RectTransform& SceneObject::rect() const {
  return static_cast<RectTransform&>(*components_[0]);
}

// One inactive ancestor is enough for false. The topmost object's in_scene_ decides the rest, so a
// tree still being built counts as inactive.
bool SceneObject::active_in_hierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->active_self_) return false;
    if (!o->parent_) return o->in_scene_;
  }
  return false;
}

void SceneObject::SetActive(bool active) {
  if (active_self_ == active) return;
  // Only an object whose parent is shown changes the active part of the scene.
  if (parent_ ? parent_->active_in_hierarchy() : in_scene_) Lifecycle::MarkWalkChanged(*world_);
  // Set before Refresh, which brings the components in line with this state.
  active_self_ = active;
  Lifecycle::Refresh(*this);
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_ || parent == this || (parent && IsAncestorOf(*parent))) return;
  if (!parent_ && !in_scene_) return;  // still being built; World::Attach places it
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& c) { return c.get() == this; });
  if (it == from.end()) return;
  // Holds ownership between the two lists; erasing the entry without this move would free the
  // object and its subtree.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  Lifecycle::MarkWalkChanged(*world_);
  in_scene_ = parent == nullptr;
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(std::move(self));
  Lifecycle::Refresh(*this);
}

std::size_t SceneObject::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  std::size_t from = sibling_index();
  if (from >= list.size() || list[from].get() != this) return;
  // The index is the position after the move: in A, B, C, moving A to 2 leaves B, C, and inserting
  // at 2 gives B, C, A. An index of 9 is cut to 2 first.
  index = std::min(index, list.size() - 1);
  if (index == from) return;
  if (active_in_hierarchy()) Lifecycle::MarkWalkChanged(*world_);
  std::unique_ptr<SceneObject> self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

// Each call matches one name and passes on the rest: "A/B" looks for child A, then B inside it,
// and the empty rest returns B itself. Among siblings with the same name only the first is
// searched.
SceneObject* SceneObject::Find(std::string_view path) const {
  if (path.empty()) return const_cast<SceneObject*>(this);
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (auto& c : children_)
    if (c->name_ == head) return c->Find(rest);
  return nullptr;
}

std::string SceneObject::path() const {
  std::string out = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) out = o->name_ + "/" + out;
  return out;
}

bool SceneObject::IsAncestorOf(const SceneObject& other) const {
  for (const SceneObject* o = other.parent_; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  // Taken before the move below; it stays valid when the vector grows, as the vector holds
  // pointers.
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (active_in_hierarchy()) Lifecycle::MarkWalkChanged(*world_);
  Lifecycle::RefreshComponent(c);
  return c;
}

}  // namespace engine
