#pragma once
// The little UTF-8 handling text editing needs: counting and trimming whole characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

inline std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// The first `count` characters of `s`.
inline std::string_view Prefix(std::string_view s, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i])) && seen++ == count) break;
  }
  return s.substr(0, i);
}

inline void PopBack(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace engine::utf8
