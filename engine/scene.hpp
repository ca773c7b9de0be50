#pragma once
// Scene objects: a tree of named objects, each with an active flag and a list of components.
// Every object carries a RectTransform as its first component.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.hpp"

namespace engine {

class Component;
class RectTransform;
class World;

class SceneObject final : public Referable {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  RectTransform& rect() const;

  bool active_self() const { return active_self_; }
  // Active, and so are all ancestors, and the object is in the scene.
  bool active_in_hierarchy() const;
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  // Moves the object under `parent` (nullptr: the scene's roots) as its last child, keeping
  // local position and scale. Ignored when `parent` is this object or one of its descendants.
  void SetParent(SceneObject* parent);
  std::size_t child_count() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_[index]; }
  std::size_t sibling_index() const;
  void SetSiblingIndex(std::size_t index);
  // A descendant by relative path, "Home/Title"; the first match at each level.
  SceneObject* Find(std::string_view path) const;
  // Names from the root down, "Canvas/Home/Title".
  std::string path() const;
  bool IsAncestorOf(const SceneObject& other) const;

  // Survives World::UnloadScene; only meaningful on a root object.
  void KeepAcrossScenes() { kept_ = true; }
  bool kept_across_scenes() const { return kept_; }
  bool destroy_pending() const { return destroy_pending_; }

  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  std::size_t component_count() const { return components_.size(); }
  Component& component(std::size_t index) const { return *components_[index]; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
      if (auto* t = c->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }

 private:
  friend class World;
  friend class Lifecycle;
  SceneObject(World& world, std::string name);

  World* world_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  bool in_scene_ = false;  // under the world's roots, as opposed to being built or copied
  bool active_self_ = true;
  bool kept_ = false;
  bool destroy_pending_ = false;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
