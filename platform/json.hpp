#pragma once
// A read-only JSON reader. A JsonDocument owns the parsed text; every JsonValue, string view and
// iterator taken from it stays valid for the document's life (moving the document keeps them).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json_tape.hpp"
#include "platform/result.hpp"

namespace platform {

enum class JsonError {
  ParseError,     // the text is not JSON
  NotAnObject,    // member access on something else
  NotAnArray,     // index access on something else
  MissingMember,  // the object has no such member
  OutOfRange,     // the array has no such index
  WrongType,      // a read of the wrong kind (a string read of a number, 1.5 read as int)
};

std::string_view JsonErrorName(JsonError error);

template <class T>
using JsonResult = Expected<T, JsonError>;

class JsonDocument;

// A value inside a document, or the error that came from looking it up. Lookups on an error
// pass it along, so a chain such as root.member("a").at(0).string() reports the first failure.
class JsonValue {
 public:
  JsonValue() = default;  // holds nothing: a missing member
  bool ok() const { return error_ == kNoError; }
  // The lookup error; only meaningful when !ok().
  JsonError error() const { return static_cast<JsonError>(error_); }

  bool is_object() const;
  bool is_array() const;
  bool is_string() const;
  bool is_int() const;     // a whole number that fits in 64 bits (1.0 is a double, not an int)
  bool is_double() const;  // a number written with a fraction or exponent
  bool is_number() const;  // either of the two
  bool is_bool() const;
  bool is_null() const;

  JsonValue member(std::string_view key) const;
  JsonValue at(std::size_t index) const;  // linear in the index; iterate for whole arrays
  JsonValue operator[](std::string_view key) const { return member(key); }
  // Elements of an array or members of an object; 0 for anything else.
  std::size_t size() const;

  JsonResult<std::string_view> string() const;
  JsonResult<std::int64_t> int64() const;
  JsonResult<double> number() const;  // any number, ints included
  JsonResult<bool> boolean() const;
  // True when the value is a number equal to `expected` (so 1 and 1.0 both equal 1).
  bool equals(double expected) const;
  // The value written back as compact JSON: a string keeps its quotes and escapes.
  std::string text() const;

  class ArrayIterator;
  class MemberIterator;
  struct Member;
  template <class It>
  struct Range {
    It first, last;
    It begin() const { return first; }
    It end() const { return last; }
  };
  // Empty ranges for anything that is not an array / object.
  Range<ArrayIterator> elements() const;
  Range<MemberIterator> members() const;

 private:
  friend class JsonDocument;
  friend struct JsonAccess;
  static constexpr int kNoError = -1;
  JsonValue(const json_tape::Tape* tape, const std::uint64_t* word)
      : tape_(tape), word_(word), error_(kNoError) {}
  // The value's tape kind, 0 for a lookup error.
  char kind() const { return ok() ? json_tape::Kind(*word_) : '\0'; }

  const json_tape::Tape* tape_ = nullptr;
  const std::uint64_t* word_ = nullptr;                     // the value's first tape word
  int error_ = static_cast<int>(JsonError::MissingMember);  // a default value holds nothing
};

struct JsonValue::Member {
  std::string_view key;
  JsonValue value;
};

class JsonValue::ArrayIterator {
 public:
  ArrayIterator() = default;
  JsonValue operator*() const;
  ArrayIterator& operator++();
  bool operator==(const ArrayIterator& other) const;

 private:
  friend class JsonValue;
  friend struct JsonAccess;
  ArrayIterator(const json_tape::Tape* tape, const std::uint64_t* word)
      : tape_(tape), word_(word) {}
  const json_tape::Tape* tape_ = nullptr;
  const std::uint64_t* word_ = nullptr;
};

class JsonValue::MemberIterator {
 public:
  MemberIterator() = default;
  Member operator*() const;
  MemberIterator& operator++();
  bool operator==(const MemberIterator& other) const;

 private:
  friend class JsonValue;
  friend struct JsonAccess;
  MemberIterator(const json_tape::Tape* tape, const std::uint64_t* word)
      : tape_(tape), word_(word) {}
  const json_tape::Tape* tape_ = nullptr;
  const std::uint64_t* word_ = nullptr;
};

// Bytes a text must have readable past its end to be parsed where it lies, without a copy.
inline constexpr std::size_t kJsonPadding = 64;

class JsonParser;

class JsonDocument {
 public:
  // With this thread's parser (one per thread, kept between calls).
  static JsonResult<JsonDocument> Parse(std::string_view text);

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  JsonValue root() const;

 private:
  friend class JsonParser;
  struct Storage;
  struct Spare;
  JsonDocument();
  std::unique_ptr<Storage> storage_;
};

// A parser and its buffers, kept between replies up to a bound: a larger reply's buffers are
// let go once its document is, so they never stay resident several times the size of its text.
// One thread at a time parses with it; its documents may be released on any thread.
class JsonParser {
 public:
  static constexpr std::size_t kDefaultKeptCapacity = std::size_t{1} << 20;
  explicit JsonParser(std::size_t kept_capacity = kDefaultKeptCapacity);
  ~JsonParser();
  JsonParser(const JsonParser&) = delete;
  JsonParser& operator=(const JsonParser&) = delete;

  // `readable_past_end` bytes after the text may be read (their content does not matter): with
  // kJsonPadding or more, the text is parsed where it lies instead of being copied first.
  JsonResult<JsonDocument> Parse(std::string_view text, std::size_t readable_past_end = 0);
  // A string whose spare capacity holds the padding is parsed in place.
  JsonResult<JsonDocument> Parse(const std::string& text) {
    return Parse(text, text.capacity() - text.size());
  }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::shared_ptr<JsonDocument::Spare> spare_;
};

}  // namespace platform

#include "platform/json_inline.hpp"
