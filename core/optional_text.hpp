#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A record text that can be absent, as the backend's null and missing members are. Kept to 16 bytes
// (texts up to 14 bytes stay inline) because a catalogue reply can hold ten thousand places of
// twenty texts each. Absent is distinct from empty: it equals no string, only another absent text.
class OptionalText {
 public:
  OptionalText() noexcept { SetAbsent(); }
  OptionalText(std::nullopt_t) noexcept { SetAbsent(); }
  OptionalText(std::string_view s) { Assign(s); }
  OptionalText(const std::string& s) { Assign(s); }
  // A null pointer gives an absent text.
  OptionalText(const char* s) {
    if (s == nullptr) {
      SetAbsent();
    } else {
      Assign(s);
    }
  }

  OptionalText(const OptionalText& other);
  OptionalText(OptionalText&& other) noexcept;
  OptionalText& operator=(const OptionalText& other);
  OptionalText& operator=(OptionalText&& other) noexcept;
  ~OptionalText() { Release(); }

  bool has_value() const noexcept { return tag() != kAbsent; }
  // The characters; an absent text reads as empty, the way widgets show it.
  std::string_view view() const noexcept;
  const char* c_str() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  std::string str() const { return std::string(view()); }

  bool operator==(const OptionalText& other) const noexcept;
  bool operator==(std::string_view s) const noexcept { return has_value() && view() == s; }
  bool operator==(const std::string& s) const noexcept { return *this == std::string_view(s); }
  bool operator==(const char* s) const noexcept {
    return s == nullptr ? !has_value() : *this == std::string_view(s);
  }

 private:
  static constexpr std::size_t kInlineMax = 14;
  static constexpr unsigned char kHeap = 0x40;
  static constexpr unsigned char kAbsent = 0x80;

  unsigned char tag() const noexcept { return bytes_[15]; }
  void SetAbsent() noexcept {
    bytes_[0] = 0;
    bytes_[15] = kAbsent;
  }
  void Assign(std::string_view s);
  void Release() noexcept;
  char* HeapPtr() const noexcept;
  std::size_t HeapSize() const noexcept;

  // Inline: characters, a terminating zero, the length in the last byte. Heap: pointer, a 56-bit
  // length, kHeap in the last byte. Absent: kAbsent in the last byte.
  alignas(8) unsigned char bytes_[16];
};

// Writes the characters, nothing for an absent text (as a log line joining texts would).
std::ostream& operator<<(std::ostream& os, const OptionalText& t);
// Test printers find this by argument lookup; it shows absent texts as such.
void PrintTo(const OptionalText& t, std::ostream* os);

}  // namespace core
