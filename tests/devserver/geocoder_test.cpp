/*
 * Sends positions and keys to the server's geocoding address and checks the HTTP status, the JSON
 * status and the place found. The table's rows run against the shared server, and the expected
 * status decides which checks follow: a refusal needs an error message, an empty result must not
 * have one, and a hit must name exactly one locality. A separate test starts a server of its own
 * to try a different key.
 */
#include <gtest/gtest.h>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

struct Case {
  const char* name;
  std::string query;
  int http_status;
  const char* status;
  const char* locality;  // for "OK"
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class GeocoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(GeocoderTest, AnswersLikeTheGeocodingService) {
  const Case& c = GetParam();
  const HttpReply reply = Get(SharedServer(), "/maps/api/geocode/json?" + c.query);
  EXPECT_EQ(reply.status, c.http_status);
  Json json(reply.body);
  // Refusals with HTTP 400 must carry a JSON body too, so this holds for the whole table.
  ASSERT_TRUE(json.ok()) << reply.body;
  EXPECT_EQ(Text(json.root(), "status"), c.status);
  auto results = Array(json["results"]);
  if (std::string(c.status) != "OK") {
    EXPECT_EQ(results.size(), 0u);
    // ZERO_RESULTS is a valid answer with nothing found, so it comes without error_message; the
    // other statuses besides OK must explain themselves.
    const bool refused = std::string(c.status) != "ZERO_RESULTS";
    EXPECT_EQ(json.root()["error_message"].is_string(), refused);
    return;
  }
  ASSERT_EQ(results.size(), 1u);
  // Counted across the whole result instead of stopping at the first match, so a reply that names
  // two localities fails with 2.
  int localities = 0;
  for (auto component : Array(results.at(0)["address_components"])) {
    for (auto type : Array(component["types"])) {
      if (type.get_string().value_unsafe() == "locality") {
        ++localities;
        EXPECT_EQ(Text(component, "long_name"), c.locality);
      }
    }
  }
  EXPECT_EQ(localities, 1);
}

// A wrong or absent key is refused with HTTP 200 and REQUEST_DENIED, while an unusable position
// gives HTTP 400. A match does not need the exact centre: latitude 20.50312 is about 0.005 degrees
// from the 20.5083 of the "Cozumel" row and still finds it, but 20.56,-87.15 finds nothing.
// Latitude 95 is refused because latitudes end at 90.
const Case kCases[] = {
    {"PuertoAventuras", "latlng=20.495,-87.227&key=paseo-dev-key", 200, "OK", "Puerto Aventuras"},
    {"Cozumel", "latlng=20.5083,-86.9458&key=paseo-dev-key", 200, "OK", "Cozumel"},
    {"PlayaDelCarmenEdge", "latlng=20.66,-87.0739&key=paseo-dev-key", 200, "OK",
     "Playa del Carmen"},
    {"Tulum", "latlng=20.2114,-87.4654&key=paseo-dev-key", 200, "OK", "Tulum"},
    {"Bacalar", "latlng=18.6769,-88.3953&key=paseo-dev-key", 200, "OK", "Bacalar"},
    {"SevenDigitFloats", "latlng=20.50312,-86.94581&key=paseo-dev-key", 200, "OK", "Cozumel"},
    {"BetweenDestinations", "latlng=20.56,-87.15&key=paseo-dev-key", 200, "ZERO_RESULTS", ""},
    {"MexicoCity", "latlng=19.4326,-99.1332&key=paseo-dev-key", 200, "ZERO_RESULTS", ""},
    {"NullIsland", "latlng=0,0&key=paseo-dev-key", 200, "ZERO_RESULTS", ""},
    {"WrongKey", "latlng=20.5083,-86.9458&key=AIzaSyWrongKey", 200, "REQUEST_DENIED", ""},
    {"NoKey", "latlng=20.5083,-86.9458", 200, "REQUEST_DENIED", ""},
    {"EmptyKey", "latlng=20.5083,-86.9458&key=", 200, "REQUEST_DENIED", ""},
    {"NoPosition", "key=paseo-dev-key", 400, "INVALID_REQUEST", ""},
    {"PositionNotNumbers", "latlng=norte,sur&key=paseo-dev-key", 400, "INVALID_REQUEST", ""},
    {"LatitudeOutOfRange", "latlng=95,10&key=paseo-dev-key", 400, "INVALID_REQUEST", ""},
    {"OneNumberOnly", "latlng=20.5&key=paseo-dev-key", 400, "INVALID_REQUEST", ""},
};

// The generated test names come from the rows, so a new row needs a unique name of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Lookups, GeocoderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Geocoder, AcceptsTheKeyItIsConfiguredWith) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  // Replaces the usual key instead of adding a second one: for the same position the new key gets
  // OK and "paseo-dev-key" is denied.
  s.geocoding_key = "another-key";
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  EXPECT_EQ(
      Text(Json(Get(server, "/maps/api/geocode/json?latlng=20.2114,-87.4654&key=another-key").body)
               .root(),
           "status"),
      "OK");
  EXPECT_EQ(
      Text(
          Json(Get(server, "/maps/api/geocode/json?latlng=20.2114,-87.4654&key=paseo-dev-key").body)
              .root(),
          "status"),
      "REQUEST_DENIED");
}

}  // namespace
}  // namespace devserver::testing
