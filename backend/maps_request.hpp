#pragma once
// City map records from the "MAPA" array of the maps reply. The request is
// RequestSystem::GetMaps, defined in maps_request.cpp.

#include "core/content_records.hpp"
#include "platform/json.hpp"

namespace backend {

// One element of "MAPA"; its "ID" is kept as text.
core::MapaRef ReadMapa(const platform::JsonValue& object);

}  // namespace backend
