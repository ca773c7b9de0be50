#include "core/singleton_manager.hpp"

#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace core {

engine::Ref<SingletonManager> SingletonManager::singleton;

void SingletonManager::OnCreate() {
  if (singleton && singleton.get() != this) {
    // Hidden first, so the duplicate services take no first-frame step before the end of the
    // frame frees them.
    engine::SceneObject& duplicate = object();
    duplicate.SetActive(false);
    world().Destroy(duplicate);
    return;
  }
  singleton = this;
  // Only a root survives a scene change, so the whole tree that carries the services is kept.
  engine::SceneObject* root = &object();
  while (root->parent()) root = root->parent();
  root->KeepAcrossScenes();
}

}  // namespace core
