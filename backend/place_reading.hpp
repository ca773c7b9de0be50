#pragma once
// Catalogue records from reply objects: places, categories and subcategories.

#include "backend/member_readings.hpp"
#include "core/catalogue_records.hpp"
#include "platform/json.hpp"

namespace backend {

// Which of the optional place members a request reads.
enum class PlaceMembers {
  kCatalogue,   // everything but "CATEGORYID": places by category or subcategory, one place
  kNoMapsLink,  // neither "CATEGORYID" nor "MAPS_URL": recommended places and favourites
  kSearch,      // every member: the search
};

// The place members in reading order, "CATEGORYID" and "MAPS_URL" included; for readers of
// other place-like objects that want the same rows.
const MemberTable<core::Lugar>& PlaceTable(PlaceMembers members);

// A new place read from `object`; fields outside the table keep their construction values.
core::LugarRef ReadLugar(const platform::JsonValue& object, PlaceMembers members);
// Refills `lugares` in place with one new place per element of `array`, in reply order.
void ReadLugares(const platform::JsonValue& array, PlaceMembers members, core::LugarList& lugares);
core::CategoriaRef ReadCategoria(const platform::JsonValue& object);
core::SubcategoriaRef ReadSubcategoria(const platform::JsonValue& object);

}  // namespace backend
