#pragma once
// The parser's tape as the inline accessors of json.hpp read it, without the parser's headers: one
// 64-bit word per value (numbers take a second word for their bits), the kind in the top byte.
// Strings point into a buffer of a 32-bit length, the characters and a zero; an array or object
// word holds the index of the word after its end in the low 32 bits and its size above them.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::json_tape {

// What a document's values point at; filled in by json.cpp after each parse.
struct Tape {
  const std::uint64_t* words = nullptr;
  const std::uint8_t* strings = nullptr;
  const void* document = nullptr;  // the parser's document, for the out-of-line operations
};

constexpr std::uint64_t kPayloadMask = 0x00FFFFFFFFFFFFFF;
constexpr std::uint32_t kCountMask = 0xFFFFFF;

inline char Kind(std::uint64_t word) {
  return static_cast<char>(word >> 56);
}

inline std::string_view String(const Tape& tape, std::uint64_t word) {
  const std::uint8_t* at = tape.strings + (word & kPayloadMask);
  std::uint32_t size = 0;
  std::memcpy(&size, at, sizeof size);
  return {reinterpret_cast<const char*>(at + sizeof size), size};
}

template <class T>
T NextWord(const std::uint64_t* word) {
  static_assert(sizeof(T) == sizeof(std::uint64_t));
  T value;
  std::memcpy(&value, word + 1, sizeof value);
  return value;
}

// The word after the value at `word`, skipping a whole array or object.
inline const std::uint64_t* After(const Tape& tape, const std::uint64_t* word) {
  switch (Kind(*word)) {
    case '[':
    case '{':
      return tape.words + static_cast<std::uint32_t>(*word);
    case 'l':
    case 'u':
    case 'd':
      return word + 2;
    default:
      return word + 1;
  }
}

// The closing word of the array or object at `word`.
inline const std::uint64_t* Close(const Tape& tape, const std::uint64_t* word) {
  return tape.words + static_cast<std::uint32_t>(*word) - 1;
}

}  // namespace platform::json_tape
