/*
 * Answers a reverse lookup from the destinations table. ReverseGeocode checks the key, then the
 * position, and only then locks the database and picks the nearest destination whose radius covers
 * the point. DistanceKm does the measuring, while Refusal and Component write the repeated JSON
 * pieces.
 */
#include "devserver/geocoder.hpp"

#include <cmath>

#include "devserver/json_writer.hpp"
#include "devserver/numbers.hpp"

namespace devserver {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Great-circle distance by the haversine formula, with 6371 km as the Earth's radius. One degree
// of latitude comes to about 111.2 km.
double DistanceKm(double lat1, double lon1, double lat2, double lon2) {
  const double r = kPi / 180;
  const double dlat = (lat2 - lat1) * r, dlon = (lon2 - lon1) * r;
  const double a =
      std::sin(dlat / 2) * std::sin(dlat / 2) +
      std::cos(lat1 * r) * std::cos(lat2 * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Carries an empty results array, so a refusal has the same outer members as an answer, plus the
// message.
std::string Refusal(const char* status, const char* message) {
  JsonWriter json;
  json.BeginObject().Member("error_message", message).Key("results").BeginArray().EndArray();
  json.Member("status", status).EndObject();
  return json.Take();
}

void Component(JsonWriter& json, const std::string& long_name, const std::string& short_name,
               std::initializer_list<const char*> types) {
  json.BeginObject().Member("long_name", long_name).Member("short_name", short_name);
  json.Key("types").BeginArray();
  for (const char* t : types) json.String(t);
  json.EndArray().EndObject();
}

}  // namespace

GeocodeReply ReverseGeocode(Database& db, const std::string& accepted_key,
                            const std::optional<std::string>& latlng,
                            const std::optional<std::string>& key) {
  if (!key || key->empty()) {
    // Key refusals are sent with HTTP 200; the client has to read the status in the body. A bad
    // position below gets HTTP 400 instead.
    return {200, Refusal("REQUEST_DENIED",
                         "You must use an API key to authenticate each request to Google Maps "
                         "Platform APIs.")};
  }
  if (*key != accepted_key)
    return {200, Refusal("REQUEST_DENIED", "The provided API key is invalid. ")};
  // A missing latlng and one without a comma both end as npos, which leaves lat and lon unset and
  // leads to the refusal below.
  const size_t comma = latlng ? latlng->find(',') : std::string::npos;
  std::optional<double> lat, lon;
  if (comma != std::string::npos) {
    lat = ParseDecimal(std::string_view(*latlng).substr(0, comma));
    lon = ParseDecimal(std::string_view(*latlng).substr(comma + 1));
  }
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
    return {400, Refusal("INVALID_REQUEST", "Invalid request. Invalid 'latlng' parameter.")};
  }

  auto lock = db.Lock();
  Statement q = db.Prepare("SELECT name, locality, lat, lon, radius_km FROM destinations");
  std::string locality;
  // The starting distance is larger than any on Earth, so the first destination in range is taken.
  double best = 1e9, centre_lat = 0, centre_lon = 0;
  while (q.Step()) {
    const double d = DistanceKm(*lat, *lon, q.Real(2), q.Real(3));
    // A point exactly on the radius counts as inside. Where circles overlap, the nearer centre
    // wins: at 4 km from one and 9 km from another, the first is chosen. On a tie the earlier row
    // stays.
    if (d <= q.Real(4) && d < best) {
      best = d;
      locality = q.Text(1);
      centre_lat = q.Real(2);
      centre_lon = q.Real(3);
    }
  }
  JsonWriter json;
  json.BeginObject().Key("results").BeginArray();
  // An empty locality stands for no match here and in the status below.
  if (!locality.empty()) {
    json.BeginObject().Key("address_components").BeginArray();
    Component(json, locality, locality, {"locality", "political"});
    Component(json, "Quintana Roo", "Q.R.", {"administrative_area_level_1", "political"});
    Component(json, "Mexico", "MX", {"country", "political"});
    json.EndArray();
    json.Member("formatted_address", locality + ", Quintana Roo, Mexico");
    json.Key("geometry").BeginObject().Key("location").BeginObject();
    // Reports the centre of the destination, not the position that was asked for.
    json.Key("lat").Double(centre_lat).Key("lng").Double(centre_lon).EndObject();
    json.Member("location_type", "APPROXIMATE").EndObject();
    json.Key("types").BeginArray().String("locality").String("political").EndArray();
    json.EndObject();
  }
  json.EndArray().Member("status", locality.empty() ? "ZERO_RESULTS" : "OK").EndObject();
  return {200, json.Take()};
}

}  // namespace devserver
