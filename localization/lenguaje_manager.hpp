#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "localization/lenguaje.hpp"

namespace localization {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

using TranslationMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// The current language and the English-to-Spanish translation table.
struct LenguajeManager {
  // Chosen once at start-up from the device and never stored.
  LENGUAJE currentLenguage = LENGUAJE::NONE;
  // Keys are English texts exactly as authored: case-sensitive, untrimmed.
  const TranslationMap LenguageDict = BuildLenguageDict();

  // The Spanish text for `_actual`, or `_actual` itself when it is not a key. Callers ask only
  // while Spanish is current; the language is not consulted here.
  std::string GetText(std::string_view _actual) const;

  static TranslationMap BuildLenguageDict();
};

}  // namespace localization
