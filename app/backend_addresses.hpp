#pragma once
// Which service the app's addresses point at: a backend on this machine or the local network
// cannot answer for geocoding that still goes to the public service, which then knows no town
// and leaves the destination unset.

#include <optional>
#include <string>
#include <string_view>

#include "core/app_settings.hpp"

namespace app {

// The host of an http(s) address is this machine (localhost, 127.0.0.0/8, ::1) or a private
// network (10/8, 172.16/12, 192.168/16).
bool IsLocalAddress(std::string_view url);

// The one start-up warning for a local backend with geocoding on a public service; none else.
std::optional<std::string> GeocodingWarning(const core::AppSettings& settings);

// "scheme://host[:port]" of an address; empty when it has no scheme.
std::string OriginOf(std::string_view url);

// Where the live map's tiles come from and the line that credits them.
struct TileSource {
  std::string url_template;
  std::string attribution;
};

// `map_tiles_url` when set, else the tiles at the origin of the backend in use; the attribution
// `map_tiles_attribution` when set, else one fitting the source (`embedded`: the development
// backend inside the app, whose tiles are its own drawings).
TileSource MapTileSource(const core::AppSettings& settings, bool embedded);

}  // namespace app
