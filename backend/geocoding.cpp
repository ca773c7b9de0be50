/*
 * Prepares the text of a reverse-geocoding request and picks the locality names out of its reply.
 * On the way out, coordinates are formatted first and then placed in the address; on the way back,
 * the parsed reply is walked and each matching name is put in upper case, the form in which the
 * app compares destinations. The functions keep no state between calls.
 */
#include "backend/geocoding.hpp"

#include <array>
#include <charconv>

#include "platform/percent_encoding.hpp"

namespace backend {

namespace {

// A string member gives its value; anything else its JSON text without quotes, as the
// service never sends one.
std::string LongName(const platform::JsonValue& component) {
  const platform::JsonValue name = component["long_name"];
  if (auto value = name.string(); value.ok()) return std::string(*value);
  std::string text = name.text();
  std::erase(text, '"');
  return text;
}

// An entry that is not a string simply does not match; it does not end the walk.
bool IsLocality(const platform::JsonValue& type) {
  auto value = type.string();
  return value.ok() && *value == "locality";
}

// Writes one to three bytes, so `c` must be below 0x10000. The calls below stay between 0xC0 and
// 0x178 and take the two-byte branch: 0x178 becomes C5 B8.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Seven significant digits, counted across the decimal point, with trailing zeros dropped:
// 20.508333 becomes "20.50833" and 21.5 stays "21.5".
std::string FormatCoordinate(float degrees) {
  std::array<char, 32> buffer{};
  // to_chars ignores the locale, so the decimal mark is always a point.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                 std::chars_format::general, 7);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

std::string GeocodeAddress(std::string_view service, std::string_view latitud,
                           std::string_view longitud, std::string_view key) {
  // Drops one trailing slash, because the path appended next begins with its own.
  if (!service.empty() && service.back() == '/') service.remove_suffix(1);
  std::string address(service);
  address += "/maps/api/geocode/json?latlng=";
  address += latitud;
  address += ',';
  address += longitud;
  address += "&key=";
  address += platform::PercentEncode(key);
  return address;
}

LocalityWalk WalkLocalities(const platform::JsonValue& root) {
  LocalityWalk walk;
  if (!root.is_object()) return walk;
  const platform::JsonValue components = root["results"].at(0)["address_components"];
  for (const platform::JsonValue component : components.elements()) {
    if (!component.is_object()) return walk;
    for (const platform::JsonValue type : component["types"].elements()) {
      if (IsLocality(type)) walk.matches.push_back(UpperCaseName(LongName(component)));
    }
  }
  // Reached only when no component stopped the walk, so an early return leaves the flag false
  // while keeping the names found so far.
  walk.complete = true;
  return walk;
}

std::string UpperCaseName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
      continue;
    }
    // Latin-1 letters are the two-byte sequences C3 80 to C3 BF.
    if (c == 0xC3 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      // The lead byte C3 stands for 0xC0 and the next byte adds its low six bits. For C3 A9 that
      // is 0xC0 + 0x29 = 0xE9, which is written back as 0xC9, the bytes C3 89.
      const char32_t code = 0xC0 + (next & 0x3F);
      // If the next byte is not a continuation byte, C3 is copied alone below and that byte gets
      // its own turn in the loop.
      if ((next & 0xC0) == 0x80) {
        ++i;
        // Lower case lies 0x20 above upper case in this range. 0xF7 is the division sign, not a
        // letter, so it is left out.
        if (code >= 0xE0 && code <= 0xFE && code != 0xF7) {
          AppendUtf8(out, code - 0x20);
        } else if (code == 0xFF) {
          // The capital of 0xFF lies outside Latin-1, so subtracting 0x20 would give the wrong
          // character.
          AppendUtf8(out, 0x178);
        } else {
          AppendUtf8(out, code);
        }
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace backend
