#pragma once

#include <string>
#include <string_view>

namespace devserver {

// Lower case without accents, so that "cafe" and "CAFÉ" compare equal: ASCII letters are
// lowered and the accented Latin-1 letters of Spanish and English text lose their marks.
std::string FoldForSearch(std::string_view text);

// True when `needle` occurs in `haystack` once both are folded.
bool ContainsFolded(std::string_view haystack, std::string_view needle);

// Upper case ASCII with accents removed, for the labels drawn on pictures.
std::string PlainUpper(std::string_view text);

}  // namespace devserver
