#pragma once

#include <optional>
#include <string_view>

namespace devserver {

// A decimal whole number as the app sends identifiers: an optional "-" and digits, nothing
// else, within 32 bits.
std::optional<int> ParseWholeNumber(std::string_view text);

// A finite decimal number with a point as decimal mark (the geocoder's "latlng").
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace devserver
