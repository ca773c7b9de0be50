// The parts of an exchange that do not depend on the transport (libcurl on the desktop, the
// browser's fetch in a page).

#include <chrono>

#include "platform/http.hpp"

namespace platform {

std::int64_t WallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

CacheValidators HttpExchange::validators(std::int64_t now, std::int64_t default_fresh,
                                         const CacheValidators& held) const {
  CacheValidators v{etag_, last_modified_, now + max_age_.value_or(default_fresh)};
  if (not_modified() && v.etag.empty()) v.etag = held.etag;
  if (not_modified() && v.last_modified.empty()) v.last_modified = held.last_modified;
  return v;
}

std::span<const std::uint8_t> HttpExchange::bytes() const {
  return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

bool Http::RefuseEmptyField(HttpExchange& exchange, const std::vector<FormField>& form) {
  for (const FormField& field : form) {
    if (field.name.empty() || field.value.empty()) {
      exchange.outcome_ = HttpOutcome::NetworkError;
      exchange.error_ = "form field \"" + field.name + "\" has no value; nothing was sent";
      exchange.maybe_sent_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace platform
