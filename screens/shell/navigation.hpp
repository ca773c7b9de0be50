#pragma once
// The conventions every screen shares, written once: opening a place, the back event of a
// detail screen, rebuilding a list of entries, and the device log.

#include <functional>
#include <string_view>
#include <vector>

#include "core/catalogue_records.hpp"
#include "core/data_manager.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "screens/shell/navigation_events.hpp"

namespace screens {

// The event that opens a place's detail screen: tour first, then restaurant, then neither.
std::string_view PlaceEvent(const core::Lugar& lugar);
// Stores the place as the data store's selectedLugar and sends its PlaceEvent.
void OpenPlace(const core::LugarRef& lugar);

// The back event of a detail screen by the origin flags, home first; empty when none is set.
std::string_view DetailBackEvent(const core::DataManager& dm);
// A detail screen's `back`: nothing unless the screen's object is active, then its event.
void SendDetailBack(const engine::Component& screen);

// Sends an event through Utilities; nothing before the services exist.
void SendEvent(std::string_view event);
// Writes a line to the device log; nothing before the services exist.
void LogLine(std::string_view line);

using EntryList = std::vector<engine::Ref<engine::SceneObject>>;

// Destroys every entry of the list's previous rebuild and empties the list.
void DestroyEntries(EntryList& entries);
// One entry made from `entryTemplate` as the last child of `container`, at unit scale. `fill`
// hands it its record before it is shown (a template kept hidden in the layout gives shown
// entries), so its filler draws that record from its first frame.
engine::SceneObject& MakeEntry(const engine::SceneObject& entryTemplate,
                               engine::SceneObject& container,
                               const std::function<void(engine::SceneObject& entry)>& fill);

// The whole rebuild: the old entries go, then one entry per record, in order, kept in
// `entries`. `fill(entry, record)` gives the record to the entry's filler.
template <class Record, class Fill>
void RebuildList(EntryList& entries, const engine::SceneObject& entryTemplate,
                 engine::SceneObject& container, const std::vector<Record>& records, Fill fill) {
  DestroyEntries(entries);
  for (const Record& record : records) {
    entries.emplace_back(MakeEntry(entryTemplate, container,
                                   [&](engine::SceneObject& entry) { fill(entry, record); }));
  }
}

}  // namespace screens
