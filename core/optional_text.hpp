#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Bump storage for long texts that share one owner's life: a block of places keeps the long texts
// of its reply here rather than in one allocation each. Not copyable; texts borrowed from an arena
// must not outlive it (OptionalText copies them whenever they are copied or moved out).
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  ~TextArena();

  // A copy of `s` followed by a zero, valid for the arena's life.
  const char* Keep(std::string_view s) {
    const std::size_t n = s.size() + 1;
    if (static_cast<std::size_t>(end_ - next_) < n) return KeepInNewChunk(s);
    char* p = next_;
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = 0;
    next_ += n;
    return p;
  }
  // Bytes allocated for characters so far.
  std::size_t capacity() const noexcept { return capacity_; }

 private:
  struct Chunk {
    Chunk* previous;
  };
  const char* KeepInNewChunk(std::string_view s);

  Chunk* chunks_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t capacity_ = 0;
};

// A record text that can be absent, as the backend's null and missing members are. Kept to 16 bytes
// (texts up to 14 bytes stay inline) because a catalogue reply can hold ten thousand places of
// twenty texts each. Absent is distinct from empty: it equals no string, only another absent text.
//
// A longer text either owns its characters or borrows them from a TextArena (AssignIn). A borrowed
// text never leaves its arena's life: copying or moving it gives an owning copy, and assigning
// over it just lets go of the characters.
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

  OptionalText(const OptionalText& other) {
    if (other.IsLocal()) {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    } else {
      AssignOwned(other.view());
    }
  }
  // A borrowed text is copied (the new text may outlive the arena). Running out of memory there
  // ends the program, as it would for nearly any allocation here.
  OptionalText(OptionalText&& other) noexcept {
    if (other.tag() == kBorrowed) {
      AssignOwned(other.view());
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    other.SetAbsent();
  }
  OptionalText& operator=(const OptionalText& other) {
    if (!other.IsLocal()) return AssignCopy(other);
    Release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    return *this;
  }
  OptionalText& operator=(OptionalText&& other) noexcept {
    if (this == &other) return *this;
    if (other.tag() == kBorrowed) {
      AssignCopy(other);
    } else {
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    other.SetAbsent();
    return *this;
  }
  ~OptionalText() { Release(); }

  // Sets the text to `s`; a text too long to stay inline is copied into `arena` and borrowed
  // from there. The arena must outlive this text (a block of places owns the arena of its texts).
  void AssignIn(std::string_view s, TextArena& arena) {
    Release();
    if (s.size() <= kInlineMax) {
      SetInline(s);
    } else {
      SetLong(arena.Keep(s), s.size(), kBorrowed);
    }
  }
  // True when the characters belong to an arena rather than to the text.
  bool borrowed() const noexcept { return tag() == kBorrowed; }

  bool has_value() const noexcept { return tag() != kAbsent; }
  // The characters; an absent text reads as empty, the way widgets show it.
  std::string_view view() const noexcept {
    const unsigned char t = tag();
    const char* chars = reinterpret_cast<const char*>(bytes_);
    if (t <= kInlineMax) return {chars, t};
    if (t == kAbsent) return {chars, 0};
    return {LongPtr(), LongSize()};
  }
  const char* c_str() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  std::string str() const { return std::string(view()); }

  bool operator==(const OptionalText& other) const noexcept {
    if (!has_value() || !other.has_value()) return has_value() == other.has_value();
    return view() == other.view();
  }
  bool operator==(std::string_view s) const noexcept { return has_value() && view() == s; }
  bool operator==(const std::string& s) const noexcept { return *this == std::string_view(s); }
  bool operator==(const char* s) const noexcept {
    return s == nullptr ? !has_value() : *this == std::string_view(s);
  }

 private:
  static constexpr std::size_t kInlineMax = 14;
  static constexpr unsigned char kBorrowed = 0x20;
  static constexpr unsigned char kHeap = 0x40;
  static constexpr unsigned char kAbsent = 0x80;

  unsigned char tag() const noexcept { return bytes_[15]; }
  // Inline or absent: the bytes are the whole value.
  bool IsLocal() const noexcept { return tag() <= kInlineMax || tag() == kAbsent; }
  void SetAbsent() noexcept {
    bytes_[0] = 0;
    bytes_[15] = kAbsent;
  }
  void SetInline(std::string_view s) noexcept {
    CopyShort(s.data(), s.size());
    bytes_[s.size()] = 0;
    bytes_[15] = static_cast<unsigned char>(s.size());
  }
  // At most kInlineMax characters in two overlapping loads and stores: a call to memcpy per text
  // costs more than the copy when a reply is read.
  void CopyShort(const char* p, std::size_t n) noexcept {
    if (n >= 8) {
      Move<std::uint64_t>(bytes_, p);
      Move<std::uint64_t>(bytes_ + n - 8, p + n - 8);
    } else if (n >= 4) {
      Move<std::uint32_t>(bytes_, p);
      Move<std::uint32_t>(bytes_ + n - 4, p + n - 4);
    } else if (n > 0) {
      bytes_[0] = static_cast<unsigned char>(p[0]);
      bytes_[n / 2] = static_cast<unsigned char>(p[n / 2]);
      bytes_[n - 1] = static_cast<unsigned char>(p[n - 1]);
    }
  }
  template <class Word>
  static void Move(unsigned char* to, const char* from) noexcept {
    Word w;
    std::memcpy(&w, from, sizeof w);
    std::memcpy(to, &w, sizeof w);
  }
  void Assign(std::string_view s) {
    if (s.size() <= kInlineMax) {
      SetInline(s);
    } else {
      AssignOwned(s);
    }
  }
  void Release() noexcept {
    if (tag() == kHeap) delete[] LongPtr();
  }
  const char* LongPtr() const noexcept {
    const char* p = nullptr;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  // The 56-bit length sits in bytes 8 to 14, lowest byte first.
  std::size_t LongSize() const noexcept {
    std::size_t n = 0;
    for (unsigned i = 7; i-- > 0;) n = (n << 8) | bytes_[8 + i];
    return n;
  }
  void SetLong(const char* p, std::size_t n, unsigned char tag) noexcept {
    std::memcpy(bytes_, &p, sizeof p);
    for (unsigned i = 0; i < 7; ++i, n >>= 8) bytes_[8 + i] = static_cast<unsigned char>(n);
    bytes_[15] = tag;
  }
  // A new allocation of its own for a text too long to stay inline; nothing is released first.
  void AssignOwned(std::string_view s);
  OptionalText& AssignCopy(const OptionalText& other);

  // Inline: characters, a terminating zero, the length in the last byte. Heap or borrowed: pointer,
  // a 56-bit length, kHeap or kBorrowed in the last byte. Absent: kAbsent in the last byte.
  alignas(8) unsigned char bytes_[16];
};

// Writes the characters, nothing for an absent text (as a log line joining texts would).
std::ostream& operator<<(std::ostream& os, const OptionalText& t);
// Test printers find this by argument lookup; it shows absent texts as such.
void PrintTo(const OptionalText& t, std::ostream* os);

}  // namespace core
