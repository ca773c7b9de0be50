/*
 * Checks, with tables of cases, how the addresses in the settings are judged and combined: which
 * hosts count as local, when a local backend paired with public geocoding brings a warning, and
 * where map tiles come from and whom they credit. The last two tests fill a fresh
 * core::AppSettings per row, putting the row's backend in the field that use_dev selects. A failed
 * check prints the row's name, address or warning, and the remaining rows still run, as the checks
 * are EXPECT ones.
 */
#include "app/backend_addresses.hpp"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(IsLocalAddressTest, TellsThisMachineAndPrivateNetworksFromTheRest) {
  struct Case {
    const char* url;
    bool local;
  };
  // Many rows sit on the edges of the rules: the whole 127 block is local, not just its first
  // address; in the 172 block a second number of 16 to 31 is private and 32 is not; a user name
  // before the host is skipped. A public name that merely begins like a loopback address is not
  // local, nor is an empty string.
  const Case cases[] = {
      {"http://127.0.0.1:8080/api/auth/", true},
      {"http://127.8.9.1/", true},
      {"http://localhost:8080", true},
      {"http://app.localhost/", true},
      {"http://[::1]:9000/api/", true},
      {"http://10.0.0.7/api/", true},
      {"http://172.16.0.1/", true},
      {"http://172.31.255.255/", true},
      {"http://172.32.0.1/", false},  // just past 172.16/12
      {"http://192.168.1.20:8080/", true},
      {"http://user@127.0.0.1/", true},
      {"https://maps.googleapis.com", false},
      {"https://127.0.0.1.example.com/", false},
      {"https://paseo.example/api/auth/", false},
      {"http://[2001:db8::1]/", false},
      {"http://8.8.8.8/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLocalAddress(c.url), c.local) << c.url;
}

TEST(GeocodingWarningTest, OnlyALocalBackendWithPublicGeocodingIsWarnedOf) {
  struct Case {
    const char* name;
    const char* backend;
    bool use_dev;
    const char* geocoding;
    bool warned;
  };
  const Case cases[] = {
      {"local backend, public geocoding", "http://127.0.0.1:8080/api/auth/", false,
       "https://maps.googleapis.com", true},
      {"local dev backend, public geocoding", "http://127.0.0.1:8080/api/auth/", true,
       "https://maps.googleapis.com", true},
      {"local backend, local geocoding", "http://127.0.0.1:8080/api/auth/", false,
       "http://127.0.0.1:8080", false},
      {"public backend, public geocoding", "https://paseo.example/api/auth/", false,
       "https://maps.googleapis.com", false},
  };
  for (const Case& c : cases) {
    // The backend field not in use gets a public address, so reading the wrong field in a row with
    // a local backend and public geocoding would give no warning and fail that row.
    core::AppSettings s;
    (c.use_dev ? s.dev_base_url : s.backend_base_url) = c.backend;
    (c.use_dev ? s.backend_base_url : s.dev_base_url) = "https://paseo.example/api/auth/";
    s.use_dev_backend = c.use_dev;
    s.geocoding_url = c.geocoding;
    std::optional<std::string> warning = GeocodingWarning(s);
    EXPECT_EQ(warning.has_value(), c.warned) << c.name;
    // Reached only when there is a warning, which has to contain both the backend address and the
    // --geocoding-url option.
    if (warning) {
      EXPECT_NE(warning->find(c.backend), std::string::npos) << *warning;
      EXPECT_NE(warning->find("--geocoding-url"), std::string::npos) << *warning;
    }
  }
}

TEST(MapTileSourceTest, TilesFollowTheBackendUnlessAServerIsNamed) {
  struct Case {
    const char* name;
    const char* backend;
    bool use_dev;
    bool embedded;
    const char* tiles;
    const char* attribution;
    const char* expected_url;
    const char* expected_attribution;
  };
  // With no tile server named, the backend's scheme, host and port stay and its path /api/auth/
  // gives way to /tiles/{z}/{x}/{y}.png. A given attribution is used as it is; otherwise the
  // credit names the tiles' host, with its port, except for the embedded backend's own tiles. A
  // template without a scheme is credited whole.
  const Case cases[] = {
      {"embedded", "http://127.0.0.1:4567/api/auth/", true, true, "", "",
       "http://127.0.0.1:4567/tiles/{z}/{x}/{y}.png", "Map: Paseo development tiles"},
      {"external", "https://guia.example.org:8443/api/auth/", false, false, "", "",
       "https://guia.example.org:8443/tiles/{z}/{x}/{y}.png", "Map: guia.example.org:8443"},
      {"external development address", "http://127.0.0.1:8080/api/auth/", true, false, "", "",
       "http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png", "Map: 127.0.0.1:8080"},
      {"a named server", "https://guia.example.org/api/auth/", false, false,
       "https://tiles.example.net/osm/{z}/{x}/{y}.png", "",
       "https://tiles.example.net/osm/{z}/{x}/{y}.png", "Map: tiles.example.net"},
      {"a named server beside the embedded backend", "http://127.0.0.1:4567/api/auth/", true, true,
       "https://tiles.example.net/{z}/{x}/{y}.png", "", "https://tiles.example.net/{z}/{x}/{y}.png",
       "Map: tiles.example.net"},
      {"a given attribution", "https://guia.example.org/api/auth/", false, false, "",
       "© OpenStreetMap contributors", "https://guia.example.org/tiles/{z}/{x}/{y}.png",
       "© OpenStreetMap contributors"},
      {"a template without a scheme", "https://guia.example.org/api/auth/", false, false,
       "tiles/{z}/{x}/{y}.png", "", "tiles/{z}/{x}/{y}.png", "Map: tiles/{z}/{x}/{y}.png"},
  };
  for (const Case& c : cases) {
    core::AppSettings s;
    (c.use_dev ? s.dev_base_url : s.backend_base_url) = c.backend;
    s.use_dev_backend = c.use_dev;
    s.map_tiles_url = c.tiles;
    s.map_tiles_attribution = c.attribution;
    const TileSource source = MapTileSource(s, c.embedded);
    EXPECT_EQ(source.url_template, c.expected_url) << c.name;
    EXPECT_EQ(source.attribution, c.expected_attribution) << c.name;
  }
}

}  // namespace
}  // namespace app
