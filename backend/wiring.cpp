/*
 * Gives a tree of services what they need before it wakes: one pass hands out the platform and
 * finds the client, a second hands the client's picture loader to the Utilities, and only then is
 * the root activated. Loading a layout does this for each object with a SingletonManager.
 */
#include "backend/wiring.hpp"

#include "backend/facebook_manager.hpp"
#include "backend/request_system.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/device.hpp"

namespace backend {
namespace {

// A coroutine because of its co_return, so the loader's caller still gets a task, one that ends
// without doing anything.
engine::Task NothingToLoad() {
  co_return;
}

// The viewer's pictures go through the client's caching loader.
core::Utilities::PictureLoad CachedLoaderOf(RequestSystem* client) {
  return [ref = engine::Ref<RequestSystem>(client)](std::string url,
                                                    engine::Ref<engine::RawImage> rawImg) {
    return ref ? ref->setImage(std::move(url), std::move(rawImg)) : NothingToLoad();
  };
}

// `client` is shared by the whole recursion and keeps the first one met; an object's own
// components come before its children's.
void Walk(engine::SceneObject& object, core::Platform& platform, RequestSystem*& client) {
  for (RequestSystem* rs : object.GetComponents<RequestSystem>()) {
    rs->platform = &platform;
    if (!client) client = rs;
  }
  for (core::Utilities* utl : object.GetComponents<core::Utilities>()) utl->platform = &platform;
  for (FacebookManager* fb : object.GetComponents<FacebookManager>()) fb->platform = &platform;
  for (std::size_t i = 0; i < object.child_count(); ++i) Walk(object.child(i), platform, client);
}

// A pass of its own because a Utilities on the root is visited before a client on a child, when
// Walk has none to give yet.
void HandOverLoader(engine::SceneObject& object, RequestSystem* client) {
  for (core::Utilities* utl : object.GetComponents<core::Utilities>())
    utl->loadPicture = CachedLoaderOf(client);
  for (std::size_t i = 0; i < object.child_count(); ++i) HandOverLoader(object.child(i), client);
}

}  // namespace

void WireServices(engine::SceneObject& root, core::Platform& platform) {
  RequestSystem* client = nullptr;
  Walk(root, platform, client);
  if (client) HandOverLoader(root, client);
}

void StartServices(engine::SceneObject& root, core::Platform& platform) {
  WireServices(root, platform);
  platform::Device& device = platform.device;
  // Set before activation, during which the language is chosen; the lambda holds a reference, so
  // the platform's device must outlive its use.
  localization::LenguajeManager::SetDeviceLanguageSource([&device] { return device.language; });
  root.SetActive(true);
  // The self-translating widgets reach the language through the registered holder's service.
  if (const auto& holder = core::SingletonManager::singleton; holder && holder->LM)
    localization::RegisterSharedLenguajeManager(holder->LM.get());
}

engine::LoadResult LoadServices(engine::World& world, const std::string& layout_path,
                                core::Platform& platform) {
  engine::LoadResult loaded = engine::LoadLayoutFile(world, layout_path);
  if (!loaded.ok()) return loaded;
  // The holders start; the file's other objects (the busy overlay) stay as they are authored.
  for (const auto& object : loaded.objects)
    if (object && object->GetComponent<core::SingletonManager>()) StartServices(*object, platform);
  return loaded;
}

}  // namespace backend
