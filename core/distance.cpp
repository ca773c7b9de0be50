/*
 * Reads a place's coordinate texts into a checked point, measures the great circle between two
 * points and words the metres for display. The public functions share no state: a point from
 * ReadPosition fits GreatCircleMetres, whose result fits DistanceText. Unreadable coordinates stop
 * at the first step as an absent value.
 */
#include "core/distance.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace core {
namespace {

constexpr double kEarthRadiusMetres = 6371008.8;

// The sign is set aside first, so one limit serves both ends of the range: "-99,13" is checked as
// 99.13, passes 180 as a longitude and fails 90 as a latitude.
std::optional<double> ReadDegrees(const OptionalText& text, double limit) {
  if (!text.has_value()) return std::nullopt;
  std::string_view s = text.view();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string number;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool mark = false;
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digit = true;
      number += c;
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
      // from_chars knows only the point, whatever the locale, so a comma is rewritten here.
      number += '.';
    } else {
      return std::nullopt;
    }
  }
  if (!digit || number.size() > 32) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  if (ec != std::errc() || end != number.data() + number.size() || value > limit)
    return std::nullopt;
  return negative ? -value : value;
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

}  // namespace

std::optional<GeoPoint> ReadPosition(const OptionalText& latitude, const OptionalText& longitude) {
  const std::optional<double> lat = ReadDegrees(latitude, 90);
  const std::optional<double> lon = ReadDegrees(longitude, 180);
  if (!lat || !lon) return std::nullopt;
  return GeoPoint{*lat, *lon};
}

double GreatCircleMetres(GeoPoint a, GeoPoint b) {
  // Haversine: unlike the law of cosines it keeps its precision for places metres apart.
  const double dlat = Radians(b.latitude - a.latitude);
  const double dlon = Radians(b.longitude - a.longitude);
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(Radians(a.latitude)) * std::cos(Radians(b.latitude)) *
                       std::sin(dlon / 2) * std::sin(dlon / 2);
  // Rounding can lift h just above 1 for nearly opposite points, and asin would then give NaN.
  return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

std::string DistanceText(double metres, char decimal_mark) {
  // No two points on Earth are further apart than half its circumference.
  metres = std::isnan(metres) ? 0 : std::clamp(metres, 0.0, 1e8);
  // Units are chosen on the rounded count: 996 m makes 100 tens and becomes "1,0 km", not "1000
  // m"; 9960 m makes 100 tenths and becomes "10 km".
  const long tens = std::lround(metres / 10);
  if (tens < 100) return std::to_string(tens * 10) + " m";
  const long tenths = std::lround(metres / 100);
  if (tenths < 100) {
    return std::to_string(tenths / 10) + decimal_mark + std::to_string(tenths % 10) + " km";
  }
  return std::to_string(std::lround(metres / 1000)) + " km";
}

}  // namespace core
