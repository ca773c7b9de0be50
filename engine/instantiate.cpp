/*
 * Cloning takes two passes that share one map from each original object or component to its copy.
 * The first builds the subtree detached, copies registered fields as they are and fills the map;
 * the second walks the copies and redirects the references found in the map. Only then is the
 * finished copy attached to its parent or made a root.
 */
#include "engine/instantiate.hpp"

#include <map>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

using CopyMap = std::map<const Referable*, Referable*>;

void CopyFields(Component& to, const Component& from) {
  for (const FieldInfo& f : from.component_type().fields)
    f.copy(f.address(to), f.address(const_cast<Component&>(from)));
}

std::unique_ptr<SceneObject> CopyTree(World& world, const SceneObject& original, CopyMap& map) {
  auto copy = world.CreateDetached(original.name());
  map[&original] = copy.get();
  copy->SetActive(original.active_self());
  CopyFields(copy->rect(), original.rect());
  map[&original.rect()] = &copy->rect();
  // Starts at 1 because the rect, handled above, already exists on the new object.
  for (std::size_t i = 1; i < original.component_count(); ++i) {
    const Component& c = original.component(i);
    std::unique_ptr<Component> made = c.component_type().create();
    CopyFields(*made, c);
    made->SetEnabled(c.enabled());
    map[&c] = &copy->AddComponent(std::move(made));
  }
  for (std::size_t i = 0; i < original.child_count(); ++i)
    world.Attach(CopyTree(world, original.child(i), map), copy.get());
  return copy;
}

// A reference that is null or points outside the subtree has no map entry and keeps its copied
// value.
void Repoint(RefBase& ref, const CopyMap& map) {
  if (auto it = map.find(ref.raw()); it != map.end()) ref.assign(it->second);
}

// References into the copied subtree now name the copies.
void RemapTree(SceneObject& o, const CopyMap& map) {
  for (std::size_t i = 0; i < o.component_count(); ++i) {
    Component& c = o.component(i);
    for (const FieldInfo& f : c.component_type().fields) {
      void* p = f.address(c);
      if (f.ref) Repoint(*f.ref(p), map);
      if (f.list_at)
        for (std::size_t k = 0, n = f.list_size(p); k < n; ++k) Repoint(*f.list_at(p, k), map);
    }
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) RemapTree(o.child(i), map);
}

}  // namespace

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent) {
  World& world = original.world();
  CopyMap map;
  std::unique_ptr<SceneObject> copy = CopyTree(world, original, map);
  // Has to wait for the whole copy: a reference may name an object later in the tree, which has no
  // map entry until it is copied.
  RemapTree(*copy, map);
  return world.Attach(std::move(copy), parent);
}

}  // namespace engine
