#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// One known settings key with its default value, as text, and what it is for.
struct SettingSpec {
  std::string_view key;
  std::string_view default_value;
  std::string_view description;
};

// Every settings key the app reads. Defaults and descriptions are in app_settings.cpp.
namespace setting {
inline constexpr std::string_view kBackendBaseUrl = "backend_base_url";
inline constexpr std::string_view kDevBaseUrl = "dev_base_url";
inline constexpr std::string_view kUseDevBackend = "use_dev_backend";
inline constexpr std::string_view kEmbeddedBackend = "embedded_backend";
inline constexpr std::string_view kGeocodingUrl = "geocoding_url";
inline constexpr std::string_view kGeocodingApiKey = "geocoding_api_key";
inline constexpr std::string_view kMapsSearchUrl = "maps_search_url";
inline constexpr std::string_view kMapsDirectionsUrl = "maps_directions_url";
inline constexpr std::string_view kMapTilesUrl = "map_tiles_url";
inline constexpr std::string_view kMapTilesAttribution = "map_tiles_attribution";
inline constexpr std::string_view kAdvertiseUrl = "legal_advertise_url";
inline constexpr std::string_view kTermsUrl = "legal_terms_url";
inline constexpr std::string_view kPrivacyUrl = "legal_privacy_url";
inline constexpr std::string_view kFacebookPageUrl = "legal_facebook_url";
inline constexpr std::string_view kInstagramUrl = "legal_instagram_url";
inline constexpr std::string_view kAppVersion = "app_version";
inline constexpr std::string_view kFacebookAutoLogin = "facebook_auto_login";
inline constexpr std::string_view kFacebookAppId = "facebook_app_id";
inline constexpr std::string_view kFacebookClientToken = "facebook_client_token";
inline constexpr std::string_view kFacebookGraphUrl = "facebook_graph_url";
inline constexpr std::string_view kFixedTimestep = "fixed_timestep";
inline constexpr std::string_view kOfflineReplies = "offline_replies";
inline constexpr std::string_view kPictureCacheMaxMb = "picture_cache_max_mb";
inline constexpr std::string_view kTlsCaFile = "tls_ca_file";
}  // namespace setting

// The table of every key, in a stable order; hand it to the settings reader.
std::span<const SettingSpec> AppSettingsTable();

// The default text of a key, or nothing for a key not in the table.
std::optional<std::string_view> DefaultSetting(std::string_view key);

using SettingValues = std::map<std::string, std::string, std::less<>>;

// The settings as the app uses them, typed.
struct AppSettings {
  std::string backend_base_url;
  std::string dev_base_url;
  bool use_dev_backend = false;
  bool embedded_backend = true;
  std::string geocoding_url;
  std::string geocoding_api_key;
  std::string maps_search_url;
  std::string maps_directions_url;
  std::string map_tiles_url;
  std::string map_tiles_attribution;
  std::string legal_advertise_url;
  std::string legal_terms_url;
  std::string legal_privacy_url;
  std::string legal_facebook_url;
  std::string legal_instagram_url;
  std::string app_version;
  bool facebook_auto_login = false;
  // The app's registration with Facebook; without an app id there is no Facebook sign-in.
  std::string facebook_app_id;
  std::string facebook_client_token;
  std::string facebook_graph_url;
  double fixed_timestep = 0;
  bool offline_replies = true;
  std::uint64_t picture_cache_max_mb = 200;
  std::string tls_ca_file;  // empty: the system's authorities only
};

struct AppSettingsResult {
  std::optional<AppSettings> settings;
  std::string error;  // names the key and the bad value when settings is empty
};

// Fills every field from `values`, taking the default for keys not given. An unknown key, a flag
// other than "true"/"false", a time step that is not a positive number, a picture cache size that
// is not a whole number of megabytes from 1 to 1048576, a backend address that
// does not end in "/", or a tile address (when one is given) without "{z}", "{x}" and "{y}" is
// an error.
AppSettingsResult ReadAppSettings(const SettingValues& values);
// Empty when `value` reads as a value of `key` (a known key), else the error ReadAppSettings
// gives for it: what the settings reader checks each line with.
std::string SettingValueError(std::string_view key, std::string_view value);

}  // namespace core
