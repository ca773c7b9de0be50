#pragma once

#include <optional>
#include <string>

#include "devserver/database.hpp"

namespace devserver {

struct GeocodeReply {
  int http_status = 200;
  std::string body;
};

// Answers a reverse lookup ("latlng", "key") in the shape of the Google Geocoding service: a
// position inside a destination gives its locality, anywhere else ZERO_RESULTS; a missing or
// wrong key is refused with REQUEST_DENIED and an "error_message", as the real service does.
GeocodeReply ReverseGeocode(Database& db, const std::string& accepted_key,
                            const std::optional<std::string>& latlng,
                            const std::optional<std::string>& key);

}  // namespace devserver
