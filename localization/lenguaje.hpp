#pragma once

#include <cstdint>
#include <string_view>

namespace localization {

// The languages the app speaks. NONE until the choice at start-up, and treated as English.
enum class LENGUAJE : std::int32_t { NONE = 0, ENGLISH = 1, SPANISH = 2 };

// The member's name as the backend receives it in "LENGUAGE": "NONE", "ENGLISH" or "SPANISH".
constexpr std::string_view LenguajeName(LENGUAJE l) {
  switch (l) {
    case LENGUAJE::ENGLISH:
      return "ENGLISH";
    case LENGUAJE::SPANISH:
      return "SPANISH";
    case LENGUAJE::NONE:
      break;
  }
  return "NONE";
}

}  // namespace localization
