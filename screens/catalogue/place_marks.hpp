#pragma once
// The distance and open-now marks of a place, as its card and its details screen show them.
// The distance needs the device's position from the destination detection, and only counts
// while the visitor is in the destination shown; the open state reads the device's clock.

#include <optional>
#include <string>

#include "core/catalogue_records.hpp"
#include "core/distance.hpp"
#include "core/opening_hours.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"
#include "localization/lenguaje.hpp"

namespace screens {

// The position the detection last read, while the destination it found is the one selected.
std::optional<core::GeoPoint> DevicePositionInDestination();

// Metres from `from` to the place; none without a readable position.
std::optional<double> DistanceTo(const core::Lugar& lugar, const core::GeoPoint& from);

// "350 m", "2,4 km" (Spanish) or "2.4 km"; empty when either position is missing.
std::string DistanceMark(const core::Lugar& lugar, localization::LENGUAJE lenguaje);

// "Abierto ahora" / "Open now", "Cierra a las 22:00" / "Closes at 22:00", "Cerrado" /
// "Closed"; empty when the state is unknown.
std::string OpenStatusText(const core::OpenStatus& status, localization::LENGUAJE lenguaje);

// Both marks into their widgets, each hidden when empty, so a card filled again for another
// place shows nothing of the one before. Either widget may be missing.
void ShowPlaceMarks(const core::Lugar& lugar, const engine::Ref<engine::Text>& distance,
                    const engine::Ref<engine::Text>& open_now);

}  // namespace screens
