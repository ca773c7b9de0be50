/*
 * Answers kind checks and typed reads straight from the tape, without calling the parser. Each
 * accessor looks at the kind in the value's first word, and the number reads then take their bits
 * from the word after it. A lookup error has kind 0, so the checks say false and the ranges are
 * empty, while the typed reads hand the stored error on. The iterators are bare positions on the
 * tape that move from value to value until they reach the container's closing word.
 */
#pragma once
// The accessors a reply reading calls for every member, inline (included at the end of json.hpp).

#include <cstdint>
#include <limits>
#include <string_view>

namespace platform {

inline bool JsonValue::is_object() const {
  return kind() == '{';
}
inline bool JsonValue::is_array() const {
  return kind() == '[';
}
inline bool JsonValue::is_string() const {
  return kind() == '"';
}
inline bool JsonValue::is_int() const {
  return kind() == 'l';
}
inline bool JsonValue::is_double() const {
  return kind() == 'd';
}
// 18446744073709551615 has kind 'u': a number here, yet neither is_int() nor is_double().
inline bool JsonValue::is_number() const {
  const char k = kind();
  return k == 'l' || k == 'd' || k == 'u';  // 'u': above the signed 64-bit range
}
inline bool JsonValue::is_bool() const {
  const char k = kind();
  return k == 't' || k == 'f';
}
inline bool JsonValue::is_null() const {
  return kind() == 'n';
}

inline JsonResult<std::string_view> JsonValue::string() const {
  // Must come before the kind is read: a lookup error has a null word_.
  if (!ok()) return error();
  if (json_tape::Kind(*word_) != '"') return JsonError::WrongType;
  return json_tape::String(*tape_, *word_);
}

inline JsonResult<std::int64_t> JsonValue::int64() const {
  if (!ok()) return error();
  switch (json_tape::Kind(*word_)) {
    case 'l':
      return json_tape::NextWord<std::int64_t>(word_);
    case 'u': {
      const auto value = json_tape::NextWord<std::uint64_t>(word_);
      constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      // Compared while still unsigned, because the cast would turn a larger value negative:
      // 9223372036854775808 is one above kMax and gives WrongType.
      if (value <= kMax) return static_cast<std::int64_t>(value);
      return JsonError::WrongType;
    }
    default:
      return JsonError::WrongType;
  }
}

inline JsonResult<double> JsonValue::number() const {
  if (!ok()) return error();
  switch (json_tape::Kind(*word_)) {
    case 'l':
      // Whole numbers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
      return static_cast<double>(json_tape::NextWord<std::int64_t>(word_));
    case 'u':
      return static_cast<double>(json_tape::NextWord<std::uint64_t>(word_));
    case 'd':
      return json_tape::NextWord<double>(word_);
    default:
      return JsonError::WrongType;
  }
}

inline JsonResult<bool> JsonValue::boolean() const {
  if (!ok()) return error();
  switch (json_tape::Kind(*word_)) {
    case 't':
      return true;
    case 'f':
      return false;
    default:
      return JsonError::WrongType;
  }
}

inline bool JsonValue::equals(double expected) const {
  JsonResult<double> value = number();
  return value.ok() && *value == expected;
}

inline JsonValue::Range<JsonValue::ArrayIterator> JsonValue::elements() const {
  // Two default iterators hold null and compare equal, so a loop over them ends at once.
  if (kind() != '[') return {};
  // In [1,2] the numbers start 1 and 3 words after the bracket and the closing word is the 5th; in
  // [] it is the 1st, so first equals last.
  return {ArrayIterator(tape_, word_ + 1), ArrayIterator(tape_, json_tape::Close(*tape_, word_))};
}

inline JsonValue::Range<JsonValue::MemberIterator> JsonValue::members() const {
  if (kind() != '{') return {};
  return {MemberIterator(tape_, word_ + 1), MemberIterator(tape_, json_tape::Close(*tape_, word_))};
}

inline JsonValue JsonValue::ArrayIterator::operator*() const {
  return JsonValue(tape_, word_);
}
inline JsonValue::ArrayIterator& JsonValue::ArrayIterator::operator++() {
  word_ = json_tape::After(*tape_, word_);
  return *this;
}
inline bool JsonValue::ArrayIterator::operator==(const ArrayIterator& other) const {
  return word_ == other.word_;
}

// An iterator stands on a member's key; its value is the next word.
inline JsonValue::Member JsonValue::MemberIterator::operator*() const {
  return {json_tape::String(*tape_, *word_), JsonValue(tape_, word_ + 1)};
}
inline JsonValue::MemberIterator& JsonValue::MemberIterator::operator++() {
  // The key takes one word, so the skip starts at the value and lands on the next key or the
  // closing word.
  word_ = json_tape::After(*tape_, word_ + 1);
  return *this;
}
inline bool JsonValue::MemberIterator::operator==(const MemberIterator& other) const {
  return word_ == other.word_;
}

}  // namespace platform
