/*
 * Parses numbers strictly with from_chars, which ignores the locale and skips no leading spaces,
 * and refuses text with anything left over, such as "12a".
 */
#include "devserver/numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace devserver {

std::optional<int> ParseWholeNumber(std::string_view text) {
  // Twelve characters leave room for "-2147483648", and such a short number cannot overflow the
  // long long.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  double value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The general format also accepts "inf" and "nan", which the isfinite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace devserver
