/*
 * Turns a chosen place or a back press into an event name, passes it to the Utilities service, and
 * makes and destroys list entries through the engine. The functions that need a service look it up
 * through the singleton at each call and do nothing when it is missing.
 */
#include "screens/shell/navigation.hpp"

#include "backend/catalogue_requests.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "engine/instantiate.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "platform/log.hpp"

namespace screens {

// The rule itself lives with the single-place request, which opens places too.
std::string_view PlaceEvent(const core::Lugar& lugar) {
  return backend::DetailEventFor(lugar);
}

void OpenPlace(const core::LugarRef& lugar) {
  const auto& services = core::SingletonManager::singleton;
  if (!lugar || !services || !services->DM) return;
  // Set before the event, so the screen it opens finds the place. A null place sends nothing and
  // leaves the previous selection as it was.
  services->DM->selectedLugar = lugar;
  SendEvent(PlaceEvent(*lugar));
}

std::string_view DetailBackEvent(const core::DataManager& dm) {
  // The order decides when several flags are set: home and query together give kBackToHome. The
  // empty result at the end makes SendDetailBack send nothing.
  if (dm.commingFromHome) return event::kBackToHome;
  if (dm.commingFromSub) return event::kBackToSubcategory;
  if (dm.commingFromQuery) return event::kBackToQuery;
  return {};
}

void SendDetailBack(const engine::Component& screen) {
  if (!screen.attached() || !screen.object().active_in_hierarchy()) return;
  const auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  if (std::string_view e = DetailBackEvent(*services->DM); !e.empty()) SendEvent(e);
}

void SendEvent(std::string_view event) {
  const auto& services = core::SingletonManager::singleton;
  if (services && services->UTL) services->UTL->sendNavigationEvent(std::string(event));
}

void LogLine(std::string_view line) {
  const auto& services = core::SingletonManager::singleton;
  if (services && services->UTL && services->UTL->platform)
    services->UTL->platform->log.Write(line);
}

void DestroyEntries(EntryList& entries) {
  // Null refs are skipped, and the clear afterwards leaves no ref to a destroyed entry.
  for (engine::Ref<engine::SceneObject>& entry : entries)
    if (entry) entry->world().Destroy(*entry);
  entries.clear();
}

engine::SceneObject& MakeEntry(const engine::SceneObject& entryTemplate,
                               engine::SceneObject& container,
                               const std::function<void(engine::SceneObject& entry)>& fill) {
  engine::SceneObject& entry = engine::Instantiate(entryTemplate, &container);
  // Set outright, so the template's own scale has no effect on the entry.
  entry.rect().localScale = {1, 1, 1};
  if (fill) fill(entry);
  entry.SetActive(true);
  return entry;
}

}  // namespace screens
