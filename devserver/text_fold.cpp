/*
 * Reduces text to lower-case letters without accents so that searches ignore both; the substring
 * test and the plain upper-case form are built on that same folding.
 */
#include "devserver/text_fold.hpp"

#include <cctype>

#include "devserver/utf8.hpp"

namespace devserver {

namespace {

// Base letter of a two-byte sequence C3 xx (U+00C0..U+00FF), or 0 when it is not a letter.
char Latin1Base(unsigned char second) {
  // Indexed by the second byte less the start of its range: É is C3 89, so 0x89 - 0x80 = 9 gives
  // 'e'. The \0 entries hold the places of the signs × and ÷, which are not letters.
  static constexpr char kUpper[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyts";  // U+00C0..U+00DF
  static constexpr char kLower[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";  // U+00E0..U+00FF
  if (second >= 0x80 && second <= 0x9F) return kUpper[second - 0x80];
  if (second >= 0xA0 && second <= 0xBF) return kLower[second - 0xA0];
  return 0;
}

}  // namespace

std::string FoldForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(std::tolower(c));
      ++i;
      continue;
    }
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {  // keep stray bytes as they are; they only ever match themselves
      out += text[i++];
      continue;
    }
    // Only characters led by C3 lose their accent and case; longer or other sequences are copied
    // whole below.
    const char base =
        (n == 2 && c == 0xC3) ? Latin1Base(static_cast<unsigned char>(text[i + 1])) : 0;
    if (base != 0) {
      out += base;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

// Both sides are folded, so "cafe" is found in "CAFÉ"; an empty needle is found in any text.
bool ContainsFolded(std::string_view haystack, std::string_view needle) {
  return FoldForSearch(haystack).find(FoldForSearch(needle)) != std::string::npos;
}

std::string PlainUpper(std::string_view text) {
  const std::string folded = FoldForSearch(text);
  std::string out;
  for (size_t i = 0; i < folded.size();) {
    const unsigned char u = static_cast<unsigned char>(folded[i]);
    if (u < 0x80) {
      out += static_cast<char>(std::toupper(u));
      ++i;
    } else {
      // One '?' stands for a whole character, not for each of its bytes: "Peña 5€" becomes "PENA
      // 5?".
      out += '?';
      const size_t n = Utf8SequenceLength(folded, i);
      i += n == 0 ? 1 : n;
    }
  }
  return out;
}

}  // namespace devserver
