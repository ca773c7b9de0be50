/*
 * Sorts the configured service addresses into local and public ones and derives from them a
 * start-up warning and the map's tile source. Both results start from the backend that the
 * development switch selects, and the addresses are cut up as text without any name lookup.
 */
#include "app/backend_addresses.hpp"

#include <arpa/inet.h>

namespace app {
namespace {

std::string_view HostOf(std::string_view url) {
  if (auto scheme = url.find("://"); scheme != std::string_view::npos)
    url.remove_prefix(scheme + 3);
  // Cutting at the path first keeps an '@' or ':' further along from being taken for user info or
  // a port.
  url = url.substr(0, url.find_first_of("/?#"));
  if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  // An IPv6 host has colons of its own, so it must leave before the port cut: "[::1]:8080" gives
  // "::1".
  if (url.starts_with('[')) return url.substr(1, url.find(']') - 1);
  return url.substr(0, url.find(':'));
}

const std::string& BackendInUse(const core::AppSettings& settings) {
  return settings.use_dev_backend ? settings.dev_base_url : settings.backend_base_url;
}

}  // namespace

bool IsLocalAddress(std::string_view url) {
  const std::string host(HostOf(url));
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) != 1) return false;
  const std::uint32_t a = ntohl(v4.s_addr);
  return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8;
}

std::optional<std::string> GeocodingWarning(const core::AppSettings& settings) {
  const std::string& backend = BackendInUse(settings);
  if (!IsLocalAddress(backend) || IsLocalAddress(settings.geocoding_url)) return std::nullopt;
  return "the backend " + backend + " is local but geocoding goes to the public service " +
         settings.geocoding_url +
         ", which knows no local town (pass --geocoding-url with the backend's address)";
}

std::string OriginOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  // The search starts behind "://", whose slashes would otherwise end the origin at once.
  return std::string(url.substr(0, url.find_first_of("/?#", scheme + 3)));
}

TileSource MapTileSource(const core::AppSettings& settings, bool embedded) {
  TileSource source{settings.map_tiles_url, settings.map_tiles_attribution};
  const bool own = source.url_template.empty();
  if (own) source.url_template = OriginOf(BackendInUse(settings)) + "/tiles/{z}/{x}/{y}.png";
  if (source.attribution.empty()) {
    if (own && embedded) {
      source.attribution = "Map: Paseo development tiles";
    } else {
      const std::string origin = OriginOf(source.url_template);
      source.attribution =
          "Map: " + (origin.empty() ? source.url_template : origin.substr(origin.find("://") + 3));
    }
  }
  return source;
}

}  // namespace app
