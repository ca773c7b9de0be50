#pragma once
// The place reading of GETPLACESBYCATEGORY written against nlohmann/json, for comparison only.

#include <string_view>

#include "core/catalogue_records.hpp"

namespace bench {

// Parses the reply and reads its "LUGARES" into `lugares` with the same five readings; false
// when the text is not JSON.
bool ReadPlacesWithNlohmann(std::string_view reply, core::LugarList& lugares);

}  // namespace bench
