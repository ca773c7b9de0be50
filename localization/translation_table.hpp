#pragma once

#include <span>
#include <string_view>

namespace localization {

// One entry of the translation table: the English text as authored in a layout or in code, and its
// Spanish text.
struct Translation {
  std::string_view english;
  std::string_view spanish;
};

// The whole table, in insertion order. It is compiled in, never loaded from a file.
std::span<const Translation> TranslationTable();

}  // namespace localization
