// Lookups by key and index, walking the tape as the iterators do.

#include "platform/json.hpp"

namespace platform {

JsonValue JsonValue::member(std::string_view key) const {
  if (!ok()) return *this;
  if (!is_object()) {
    JsonValue failed;
    failed.error_ = static_cast<int>(JsonError::NotAnObject);
    return failed;
  }
  // The first of two equal keys wins, as in the parser's own lookup.
  for (const auto& [name, value] : members()) {
    if (name == key) return value;
  }
  return JsonValue();  // a default value is a missing member
}

JsonValue JsonValue::at(std::size_t index) const {
  if (!ok()) return *this;
  JsonValue failed;
  if (!is_array()) {
    failed.error_ = static_cast<int>(JsonError::NotAnArray);
    return failed;
  }
  for (const JsonValue& element : elements()) {
    if (index-- == 0) return element;
  }
  failed.error_ = static_cast<int>(JsonError::OutOfRange);
  return failed;
}

std::size_t JsonValue::size() const {
  if (!is_array() && !is_object()) return 0;
  // The count saturates for a very large array or object, as the parser's does.
  return static_cast<std::size_t>((*word_ >> 32) & json_tape::kCountMask);
}

}  // namespace platform
