#include "core/optional_text.hpp"

#include <cstring>
#include <ostream>
#include <utility>

namespace core {

static_assert(sizeof(OptionalText) == 16, "records rely on a 16-byte text");
static_assert(sizeof(char*) <= 8, "the heap pointer must fit in the first eight bytes");

namespace {
constexpr unsigned kSizeBytes = 7;  // bytes 8..14 hold the heap length
}  // namespace

void OptionalText::Assign(std::string_view s) {
  if (s.size() <= kInlineMax) {
    std::memcpy(bytes_, s.data(), s.size());
    bytes_[s.size()] = 0;
    bytes_[15] = static_cast<unsigned char>(s.size());
    return;
  }
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = 0;
  std::memcpy(bytes_, &p, sizeof p);
  std::size_t n = s.size();
  for (unsigned i = 0; i < kSizeBytes; ++i) {
    bytes_[8 + i] = static_cast<unsigned char>(n & 0xFF);
    n >>= 8;
  }
  bytes_[15] = kHeap;
}

char* OptionalText::HeapPtr() const noexcept {
  char* p = nullptr;
  std::memcpy(&p, bytes_, sizeof p);
  return p;
}

std::size_t OptionalText::HeapSize() const noexcept {
  std::size_t n = 0;
  for (unsigned i = kSizeBytes; i-- > 0;) n = (n << 8) | bytes_[8 + i];
  return n;
}

void OptionalText::Release() noexcept {
  if (tag() == kHeap) delete[] HeapPtr();
}

std::string_view OptionalText::view() const noexcept {
  const unsigned char t = tag();
  if (t == kHeap) return {HeapPtr(), HeapSize()};
  if (t == kAbsent) return {reinterpret_cast<const char*>(bytes_), 0};
  return {reinterpret_cast<const char*>(bytes_), t};
}

OptionalText::OptionalText(const OptionalText& other) {
  if (other.has_value()) {
    Assign(other.view());
  } else {
    SetAbsent();
  }
}

OptionalText::OptionalText(OptionalText&& other) noexcept {
  // Bitwise steal: the heap pointer moves with the bytes and the source is left absent.
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.SetAbsent();
}

OptionalText& OptionalText::operator=(const OptionalText& other) {
  if (this != &other) {
    OptionalText copy(other);
    *this = std::move(copy);
  }
  return *this;
}

OptionalText& OptionalText::operator=(OptionalText&& other) noexcept {
  if (this != &other) {
    Release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.SetAbsent();
  }
  return *this;
}

bool OptionalText::operator==(const OptionalText& other) const noexcept {
  if (!has_value() || !other.has_value()) return has_value() == other.has_value();
  return view() == other.view();
}

std::ostream& operator<<(std::ostream& os, const OptionalText& t) {
  return os << t.view();
}

void PrintTo(const OptionalText& t, std::ostream* os) {
  if (t.has_value()) {
    *os << '"' << t.view() << '"';
  } else {
    *os << "(absent)";
  }
}

}  // namespace core
