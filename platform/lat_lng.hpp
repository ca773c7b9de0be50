#pragma once

namespace platform {

// A position on the earth, in degrees.
struct LatLng {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const LatLng&, const LatLng&) = default;
};

}  // namespace platform
