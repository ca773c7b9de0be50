#pragma once
// Straight-line distances between the device and a place: the place's position read from its
// texts, the great-circle distance, and the distance as a visitor reads it.

#include <optional>
#include <string>

#include "core/optional_text.hpp"

namespace core {

struct GeoPoint {
  double latitude = 0;   // degrees, -90 to 90
  double longitude = 0;  // degrees, -180 to 180
};

// A position from a place's latitude and longitude texts: a decimal number each, a sign allowed,
// a point or a comma as the decimal mark, blanks around. "N/A", an empty or absent text, a number
// out of range or any other text gives none.
std::optional<GeoPoint> ReadPosition(const OptionalText& latitude, const OptionalText& longitude);

// On a sphere of the Earth's mean radius; good to half a percent, plenty for "how far".
double GreatCircleMetres(GeoPoint a, GeoPoint b);

// "350 m" below a kilometre (to ten metres), "2,4 km" below ten ("2.4 km" with a point as the
// mark), then whole kilometres ("12 km").
std::string DistanceText(double metres, char decimal_mark);

}  // namespace core
