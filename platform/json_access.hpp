#pragma once
// The bridge between the opaque buffers of json.hpp and simdjson's DOM types (internal to
// platform/).

#include <simdjson.h>

#include <cstring>
#include <type_traits>

#include "platform/json.hpp"

namespace platform {

namespace dom = simdjson::dom;

// The opaque buffers in the header hold these parser types by value.
static_assert(sizeof(dom::element) <= 16 && std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::array::iterator) <= 16 &&
              std::is_trivially_copyable_v<dom::array::iterator>);
static_assert(sizeof(dom::object::iterator) <= 16 &&
              std::is_trivially_copyable_v<dom::object::iterator>);

struct JsonAccess {
  template <class T>
  static T Load(const unsigned char* bytes) {
    T value;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(T));
    return value;
  }
  template <class T>
  static void Store(unsigned char* bytes, const T& value) {
    std::memcpy(bytes, static_cast<const void*>(&value), sizeof(T));
  }

  static dom::element Element(const JsonValue& v) { return Load<dom::element>(v.element_); }
  static JsonValue Make(const dom::element& element) {
    JsonValue v;
    Store(v.element_, element);
    v.error_ = JsonValue::kNoError;
    return v;
  }
  static JsonValue Fail(JsonError error) {
    JsonValue v;
    v.error_ = static_cast<int>(error);
    return v;
  }
  static dom::array::iterator Array(const JsonValue::ArrayIterator& it) {
    return Load<dom::array::iterator>(it.position_);
  }
  static JsonValue::ArrayIterator Wrap(const dom::array::iterator& it) {
    JsonValue::ArrayIterator out;
    Store(out.position_, it);
    return out;
  }
  static dom::object::iterator Object(const JsonValue::MemberIterator& it) {
    return Load<dom::object::iterator>(it.position_);
  }
  static JsonValue::MemberIterator Wrap(const dom::object::iterator& it) {
    JsonValue::MemberIterator out;
    Store(out.position_, it);
    return out;
  }
};

}  // namespace platform
