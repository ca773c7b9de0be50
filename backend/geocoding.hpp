#pragma once
// The reverse lookup of the locality at a position, through the Google Geocoding service (an
// outside service: it does not go through the backend's request frame).

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace backend {

// A coordinate as the lookup sends it: the text of a 32-bit float in general format, up to 7
// significant digits, a point as decimal mark, whatever the device's locale.
std::string FormatCoordinate(float degrees);

// service + "/maps/api/geocode/json?latlng=LAT,LNG&key=KEY". The coordinates go in as they are
// (already formatted); the key is percent-encoded so a setting cannot add query keys.
std::string GeocodeAddress(std::string_view service, std::string_view latitud,
                           std::string_view longitud, std::string_view key);

// What the walk over a reply's first result found.
struct LocalityWalk {
  // The upper-cased long names of the components typed "locality", in reply order; the last
  // one is the locality.
  std::vector<std::string> matches;
  // False when the walk met something it could not walk (a root or component that is not an
  // object) and stopped there; the matches before it still count.
  bool complete = false;
};

// Walks root.results[0].address_components. The long name is read as the string's value, so
// escapes and accented letters come through intact.
LocalityWalk WalkLocalities(const platform::JsonValue& root);

// Upper case for ASCII and the accented letters of Latin-1 (with U+00FF going to U+0178). Other
// characters, and bytes that are not UTF-8, are kept as they are.
std::string UpperCaseName(std::string_view name);

}  // namespace backend
