#include <cstring>

#include "platform/json.hpp"
#include "platform/json_access.hpp"

namespace platform {

JsonValue::Range<JsonValue::ArrayIterator> JsonValue::elements() const {
  dom::array array;
  if (!ok() || JsonAccess::Element(*this).get_array().get(array) != simdjson::SUCCESS) return {};
  return {JsonAccess::Wrap(array.begin()), JsonAccess::Wrap(array.end())};
}

JsonValue::Range<JsonValue::MemberIterator> JsonValue::members() const {
  dom::object object;
  if (!ok() || JsonAccess::Element(*this).get_object().get(object) != simdjson::SUCCESS) return {};
  return {JsonAccess::Wrap(object.begin()), JsonAccess::Wrap(object.end())};
}

JsonValue JsonValue::ArrayIterator::operator*() const {
  return JsonAccess::Make(*JsonAccess::Array(*this));
}

JsonValue::ArrayIterator& JsonValue::ArrayIterator::operator++() {
  dom::array::iterator it = JsonAccess::Array(*this);
  ++it;
  JsonAccess::Store(position_, it);
  return *this;
}

bool JsonValue::ArrayIterator::operator==(const ArrayIterator& other) const {
  return std::memcmp(position_, other.position_, sizeof(position_)) == 0;
}

JsonValue::Member JsonValue::MemberIterator::operator*() const {
  dom::object::iterator it = JsonAccess::Object(*this);
  return {it.key(), JsonAccess::Make(it.value())};
}

JsonValue::MemberIterator& JsonValue::MemberIterator::operator++() {
  dom::object::iterator it = JsonAccess::Object(*this);
  ++it;
  JsonAccess::Store(position_, it);
  return *this;
}

bool JsonValue::MemberIterator::operator==(const MemberIterator& other) const {
  return std::memcmp(position_, other.position_, sizeof(position_)) == 0;
}

}  // namespace platform
