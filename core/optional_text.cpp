#include "core/optional_text.hpp"

#include <new>
#include <ostream>

namespace core {

static_assert(sizeof(OptionalText) == 16, "records rely on a 16-byte text");
static_assert(sizeof(char*) <= 8, "the long-text pointer must fit in the first eight bytes");

namespace {
// With the chunk's link and the allocator's header this stays just under 16 KiB: small enough for
// the allocator's free lists, large enough that a block of places takes a handful.
constexpr std::size_t kChunkChars = 16 * 1024 - 64;
}  // namespace

TextArena::~TextArena() {
  while (chunks_ != nullptr) {
    Chunk* previous = chunks_->previous;
    ::operator delete(chunks_);
    chunks_ = previous;
  }
}

const char* TextArena::KeepInNewChunk(std::string_view s) {
  const std::size_t n = s.size() + 1;
  // A text longer than a quarter chunk gets a chunk of its own, so the current one keeps filling.
  const bool alone = n > kChunkChars / 4;
  const std::size_t size = alone ? n : kChunkChars;
  auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + size));
  char* chars = reinterpret_cast<char*>(chunk + 1);
  capacity_ += size;
  std::memcpy(chars, s.data(), s.size());
  chars[s.size()] = 0;
  if (alone && chunks_ != nullptr) {
    chunk->previous = chunks_->previous;
    chunks_->previous = chunk;
    return chars;
  }
  chunk->previous = chunks_;
  chunks_ = chunk;
  next_ = chars + n;
  end_ = chars + size;
  return chars;
}

void OptionalText::AssignOwned(std::string_view s) {
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = 0;
  SetLong(p, s.size(), kHeap);
}

OptionalText& OptionalText::AssignCopy(const OptionalText& other) {
  if (this == &other) return *this;
  OptionalText copy(other);  // first, so a failed allocation leaves this text as it was
  Release();
  std::memcpy(bytes_, copy.bytes_, sizeof bytes_);
  copy.SetAbsent();
  return *this;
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
