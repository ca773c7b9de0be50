/*
 * Turns the app's settings from key and text pairs into one typed record, or into a single error
 * text naming what was wrong. A constant table gives each known key its default and its
 * description, and lookups fall back to it, so defaults go through the same checks as given
 * values. Unknown keys are refused first, then plain texts are copied, then the values with a
 * required form are read by small readers that stop at the first failure. The check of a single
 * value reuses that whole reading over a full set of defaults.
 */
#include "core/app_settings.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace core {
namespace {

using namespace setting;

// A default must itself pass the reader used for its key, since a missing key is read from here
// and SettingValueError fills its map from here. The views point at string literals, so they stay
// valid for the whole run.
constexpr std::array kTable{
    SettingSpec{kBackendBaseUrl, "https://paseo.example/api/auth/",
                "backend API base address; each request goes to it plus the action name"},
    SettingSpec{kDevBaseUrl, "http://127.0.0.1:8080/api/auth/",
                "local development backend; replaces the base address when use_dev_backend is on"},
    SettingSpec{kUseDevBackend, "false", "talk to the local development backend (true or false)"},
    SettingSpec{kEmbeddedBackend, "true",
                "start the development backend inside the app on a free loopback port and use it "
                "for requests, pictures and geocoding (true or false)"},
    SettingSpec{kGeocodingUrl, "https://maps.googleapis.com",
                "Google Geocoding service address; the lookup path /maps/api/geocode/json follows"},
    SettingSpec{kGeocodingApiKey, "paseo-dev-key",
                "API key sent to the geocoding service; replace with the key issued for the app"},
    SettingSpec{kMapsSearchUrl, "https://www.google.com/maps",
                "Google Maps search page; \"?q=\" and the searched text are appended"},
    SettingSpec{kMapsDirectionsUrl, "https://www.google.com/maps/dir/?api=1",
                "Google Maps directions page used by the map component's directions link"},
    SettingSpec{kMapTilesUrl, "",
                "XYZ raster tile address of the live place map, with {z}, {x} and {y}; unset, "
                "the backend's own tiles (/tiles/{z}/{x}/{y}.png at its origin)"},
    SettingSpec{kMapTilesAttribution, "",
                "the line the live place map shows in its corner, crediting its tiles; unset, "
                "one naming the tiles' server"},
    SettingSpec{kAdvertiseUrl, "https://paseo.example/anunciate.html",
                "legal screen: advertising information page"},
    SettingSpec{kTermsUrl, "https://paseo.example/terminos.html",
                "legal screen: terms and conditions page"},
    SettingSpec{kPrivacyUrl, "https://paseo.example/aviso.html", "legal screen: privacy notice"},
    SettingSpec{kFacebookPageUrl, "https://www.facebook.com/paseo.example",
                "legal screen: the product's Facebook page"},
    SettingSpec{kInstagramUrl, "https://www.instagram.com/paseo.example/",
                "legal screen: the product's Instagram account"},
    SettingSpec{kAppVersion, PASEO_VERSION,
                "the app's version string; a change clears the stored preferences at start"},
    SettingSpec{kFacebookAutoLogin, "false",
                "start the Facebook sign-in by itself once the SDK is ready (true or false)"},
    SettingSpec{kFacebookAppId, "",
                "the app's id with Facebook, for signing in with the visitor's own account; "
                "unset, the Facebook button says the sign-in is not available"},
    SettingSpec{kFacebookClientToken, "",
                "the app's client token with Facebook; the sign-in needs it with the app id"},
    SettingSpec{kFacebookGraphUrl, "https://graph.facebook.com",
                "the address of Facebook's service for the sign-in and the profile"},
    SettingSpec{kFixedTimestep, "0.02", "length of the engine's fixed-rate tick, in seconds"},
    SettingSpec{kOfflineReplies, "true",
                "keep the last good catalogue, content and destination replies and show them when "
                "the backend cannot be reached (true or false)"},
    SettingSpec{kPictureCacheMaxMb, "200",
                "the most the picture cache keeps on disk, in megabytes; the least recently "
                "used pictures go first"},
    SettingSpec{kTlsCaFile, "",
                "a PEM file of certificate authorities to trust besides the system's, for a "
                "backend with certificates of its own; certificates are always verified"},
};

// The key must be in the table, because the default is dereferenced unchecked. The view points
// into `values` or the table, so it must not outlive the map. A key given with empty text counts
// as given and does not fall back to the default.
std::string_view ValueOf(const SettingValues& values, std::string_view key) {
  if (auto it = values.find(key); it != values.end()) return it->second;
  return *DefaultSetting(key);
}

// For example, fixed_timestep given as 0 yields: fixed_timestep = "0": expected a positive number
// of seconds.
std::string Bad(std::string_view key, std::string_view value, std::string_view why) {
  return std::string(key) + " = \"" + std::string(value) + "\": " + std::string(why);
}

// The match is exact, so "True", "1" or an empty text is an error. As in the other readers, `out`
// is written only on success and `error` only on failure.
bool ReadFlag(const SettingValues& values, std::string_view key, bool& out, std::string& error) {
  const std::string_view v = ValueOf(values, key);
  if (v == "true" || v == "false") {
    out = v == "true";
    return true;
  }
  error = Bad(key, v, "expected true or false");
  return false;
}

bool ReadBaseUrl(const SettingValues& values, std::string_view key, std::string& out,
                 std::string& error) {
  const std::string_view v = ValueOf(values, key);
  // Request addresses are the base plus the action name, so the base must end in a slash.
  if (v.empty() || v.back() != '/') {
    error = Bad(key, v, "a backend address must end with \"/\"");
    return false;
  }
  out = std::string(v);
  return true;
}

// Only the presence of the three marks is checked, not their order or the rest of the address.
bool ReadTileUrl(const SettingValues& values, std::string_view key, std::string& out,
                 std::string& error) {
  const std::string_view v = ValueOf(values, key);
  for (std::string_view part : {"{z}", "{x}", "{y}"}) {
    // An empty text leaves the loop at once and is stored as it is, which is how the unset default
    // passes.
    if (v.empty()) break;  // the backend's own
    if (v.find(part) == std::string_view::npos) {
      error = Bad(key, v, "a tile address needs {z}, {x} and {y}");
      return false;
    }
  }
  out = std::string(v);
  return true;
}

// The whole text must be digits: "200" gives 200, while "200MB", "+200", " 200" and "-1" fail.
bool ReadMegabytes(const SettingValues& values, std::string_view key, std::uint64_t& out,
                   std::string& error) {
  constexpr std::uint64_t kMost = 1u << 20;  // a terabyte
  const std::string_view v = ValueOf(values, key);
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // `ec` catches text without a leading number and values too big for 64 bits; comparing `end`
  // catches anything left after the digits, as in "1.5", where reading stops at the point.
  if (ec != std::errc() || end != v.data() + v.size() || n == 0 || n > kMost) {
    error = Bad(key, v, "expected a whole number of megabytes from 1 to 1048576");
    return false;
  }
  out = n;
  return true;
}

bool ReadSeconds(const SettingValues& values, std::string_view key, double& out,
                 std::string& error) {
  const std::string_view v = ValueOf(values, key);
  double d = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // from_chars also accepts "inf" and "nan", so isfinite is needed: infinity is not caught by `d
  // <= 0`, and neither is NaN, which compares false with everything.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d <= 0) {
    error = Bad(key, v, "expected a positive number of seconds");
    return false;
  }
  out = d;
  return true;
}

}  // namespace

std::span<const SettingSpec> AppSettingsTable() {
  return kTable;
}

// A linear search; nothing means the key is unknown, while a key whose default is empty still
// gives a value.
std::optional<std::string_view> DefaultSetting(std::string_view key) {
  for (const SettingSpec& s : kTable) {
    if (s.key == key) return s.default_value;
  }
  return std::nullopt;
}

// Exactly one of `settings` and `error` is filled on return.
AppSettingsResult ReadAppSettings(const SettingValues& values) {
  AppSettingsResult result;
  // The map is sorted, so with several unknown keys the alphabetically first is reported. This
  // also runs before any value is checked.
  for (const auto& [key, value] : values) {
    if (!DefaultSetting(key)) {
      result.error = "unknown setting \"" + key + "\"";
      return result;
    }
  }
  AppSettings s;
  // Copies the text, so the settings do not depend on `values` afterwards.
  auto text = [&](std::string_view key) { return std::string(ValueOf(values, key)); };
  s.geocoding_url = text(kGeocodingUrl);
  s.geocoding_api_key = text(kGeocodingApiKey);
  s.maps_search_url = text(kMapsSearchUrl);
  s.maps_directions_url = text(kMapsDirectionsUrl);
  s.map_tiles_attribution = text(kMapTilesAttribution);
  s.legal_advertise_url = text(kAdvertiseUrl);
  s.legal_terms_url = text(kTermsUrl);
  s.legal_privacy_url = text(kPrivacyUrl);
  s.legal_facebook_url = text(kFacebookPageUrl);
  s.legal_instagram_url = text(kInstagramUrl);
  s.app_version = text(kAppVersion);
  s.tls_ca_file = text(kTlsCaFile);
  s.facebook_app_id = text(kFacebookAppId);
  s.facebook_client_token = text(kFacebookClientToken);
  s.facebook_graph_url = text(kFacebookGraphUrl);
  std::string& e = result.error;
  // rfind from position 0 can match only at the start, making this a prefix test; it is
  // case-sensitive.
  if (s.facebook_graph_url.rfind("https://", 0) != 0 &&
      s.facebook_graph_url.rfind("http://", 0) != 0) {
    e = Bad(kFacebookGraphUrl, s.facebook_graph_url, "must be an http or https address");
    return result;
  }
  // `||` stops at the first reader that fails, so `e` holds that one error and later values go
  // unread.
  if (!ReadBaseUrl(values, kBackendBaseUrl, s.backend_base_url, e) ||
      !ReadBaseUrl(values, kDevBaseUrl, s.dev_base_url, e) ||
      !ReadFlag(values, kUseDevBackend, s.use_dev_backend, e) ||
      !ReadFlag(values, kEmbeddedBackend, s.embedded_backend, e) ||
      !ReadFlag(values, kFacebookAutoLogin, s.facebook_auto_login, e) ||
      !ReadFlag(values, kOfflineReplies, s.offline_replies, e) ||
      !ReadTileUrl(values, kMapTilesUrl, s.map_tiles_url, e) ||
      !ReadSeconds(values, kFixedTimestep, s.fixed_timestep, e) ||
      !ReadMegabytes(values, kPictureCacheMaxMb, s.picture_cache_max_mb, e)) {
    return result;
  }
  // Reached only when every check has passed; on earlier returns the half-filled `s` is dropped.
  result.settings = std::move(s);
  return result;
}

// With every other key at its default, an error can only come from the pair being tested. An
// unknown key gives the unknown-setting error.
std::string SettingValueError(std::string_view key, std::string_view value) {
  SettingValues values;
  for (const SettingSpec& s : kTable) values.emplace(s.key, s.default_value);
  // Must replace the default already in the map; a plain emplace would keep it and the given value
  // would never be tested.
  values.insert_or_assign(std::string(key), std::string(value));
  return ReadAppSettings(values).error;
}

}  // namespace core
