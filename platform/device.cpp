/*
 * Reduces a POSIX locale name to its lowercase language code, or to an empty string when the part
 * before the first separator is not two or three letters.
 */
#include "platform/device.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

std::string LanguageOfLocale(std::string_view locale) {
  // With no separator, find_first_of() gives npos and the whole name is kept.
  std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  if (code == "C" || code == "POSIX" || code.size() < 2 || code.size() > 3) return {};
  if (!std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); })) {
    return {};
  }
  std::string lower(code);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace platform
