/*
 * Keeps the scene's tree of objects: builds and attaches them, finds them by path and takes them
 * out in two steps. Destroy only marks and queues, so the object stays in its owner's list until
 * Lifecycle::FlushDestruction. Attach hands ownership to the parent's children or to roots_, then
 * lets Lifecycle refresh the object.
 */
#include "engine/world.hpp"

#include <iostream>

#include "engine/component.hpp"
#include "engine/input.hpp"
#include "engine/lifecycle.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

// Input gets the world before screen_size_, log_ and picture_loader_ are initialised, so its
// constructor must not use them.
World::World() : input_(std::make_unique<Input>(*this)) {}

double World::NextDue() const {
  return Lifecycle::NextDue(*this);
}

World::~World() {
  // Everything goes through its hide and destroy steps, kept objects included.
  for (auto& root : roots_) Destroy(*root);
  // Runs while roots_ still owns the queued objects.
  Lifecycle::FlushDestruction(*this);
  roots_.clear();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  return Attach(CreateDetached(std::move(name)), parent);
}

std::unique_ptr<SceneObject> World::CreateDetached(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
}

SceneObject& World::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  // Taken now because the move below leaves `object` null.
  SceneObject& o = *object;
  o.parent_ = parent;
  o.in_scene_ = parent == nullptr;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  if (o.active_in_hierarchy()) Lifecycle::MarkWalkChanged(*this);
  Lifecycle::Refresh(o);
  return o;
}

namespace {
// Marks components at every depth, before anything is removed.
void MarkDoomed(SceneObject& o) {
  for (std::size_t i = 0; i < o.component_count(); ++i)
    Lifecycle::MarkDestroyPending(o.component(i));
  for (std::size_t i = 0; i < o.child_count(); ++i) MarkDoomed(o.child(i));
}
}  // namespace

void World::Destroy(SceneObject& object) {
  if (object.destroy_pending_) return;
  Lifecycle::MarkDestroyPending(object);
  MarkDoomed(object);
  doomed_objects_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (&component == &component.object().rect()) {
    Log("a RectTransform goes only with its object");
    return;
  }
  if (component.destroy_pending()) return;
  Lifecycle::MarkDestroyPending(component);
  doomed_components_.emplace_back(&component);
}

void World::UnloadScene() {
  for (auto& root : roots_)
    if (!root->kept_across_scenes()) Destroy(*root);
}

// "Canvas/Home/Title" splits into "Canvas" and "Home/Title". The first root named "Canvas" settles
// the result; a later one of that name is not tried.
SceneObject* World::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (auto& r : roots_)
    if (r->name() == head) return r->Find(rest);
  return nullptr;
}

void World::SetScreenSize(Vec2 size) {
  // Stored before the canvases are applied, so they can read the new size.
  screen_size_ = size;
  for (auto& r : roots_)
    if (auto* canvas = r->GetComponent<Canvas>()) canvas->Apply();
}

void World::SetLogSink(LogSink sink) {
  log_ = std::move(sink);
}

void World::Log(std::string_view line) const {
  if (log_)
    log_(line);
  else
    std::cerr << line << '\n';
}

}  // namespace engine
