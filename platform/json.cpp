#include "platform/json.hpp"

#include "platform/json_access.hpp"

namespace platform {

std::string_view JsonErrorName(JsonError error) {
  switch (error) {
    case JsonError::ParseError:
      return "not valid JSON";
    case JsonError::NotAnObject:
      return "not an object";
    case JsonError::NotAnArray:
      return "not an array";
    case JsonError::MissingMember:
      return "missing member";
    case JsonError::OutOfRange:
      return "index out of range";
    case JsonError::WrongType:
      return "wrong type";
  }
  return "unknown JSON error";
}

namespace {

bool HasType(const JsonValue& v, dom::element_type type) {
  return v.ok() && JsonAccess::Element(v).type() == type;
}

}  // namespace

bool JsonValue::is_object() const {
  return HasType(*this, dom::element_type::OBJECT);
}
bool JsonValue::is_array() const {
  return HasType(*this, dom::element_type::ARRAY);
}
bool JsonValue::is_string() const {
  return HasType(*this, dom::element_type::STRING);
}
bool JsonValue::is_int() const {
  return HasType(*this, dom::element_type::INT64);
}
bool JsonValue::is_double() const {
  return HasType(*this, dom::element_type::DOUBLE);
}
bool JsonValue::is_number() const {
  return is_int() || is_double() || HasType(*this, dom::element_type::UINT64);
}
bool JsonValue::is_bool() const {
  return HasType(*this, dom::element_type::BOOL);
}
bool JsonValue::is_null() const {
  return HasType(*this, dom::element_type::NULL_VALUE);
}

JsonValue JsonValue::member(std::string_view key) const {
  if (!ok()) return *this;
  dom::object object;
  if (JsonAccess::Element(*this).get_object().get(object) != simdjson::SUCCESS) {
    return JsonAccess::Fail(JsonError::NotAnObject);
  }
  dom::element found;
  if (object.at_key(key).get(found) != simdjson::SUCCESS) {
    return JsonAccess::Fail(JsonError::MissingMember);
  }
  return JsonAccess::Make(found);
}

JsonValue JsonValue::at(std::size_t index) const {
  if (!ok()) return *this;
  dom::array array;
  if (JsonAccess::Element(*this).get_array().get(array) != simdjson::SUCCESS) {
    return JsonAccess::Fail(JsonError::NotAnArray);
  }
  dom::element found;
  if (array.at(index).get(found) != simdjson::SUCCESS) {
    return JsonAccess::Fail(JsonError::OutOfRange);
  }
  return JsonAccess::Make(found);
}

std::size_t JsonValue::size() const {
  if (!ok()) return 0;
  dom::element element = JsonAccess::Element(*this);
  dom::array array;
  if (element.get_array().get(array) == simdjson::SUCCESS) return array.size();
  dom::object object;
  if (element.get_object().get(object) == simdjson::SUCCESS) return object.size();
  return 0;
}

JsonResult<std::string_view> JsonValue::string() const {
  if (!ok()) return error();
  std::string_view text;
  if (JsonAccess::Element(*this).get_string().get(text) != simdjson::SUCCESS) {
    return JsonError::WrongType;
  }
  return text;
}

JsonResult<std::int64_t> JsonValue::int64() const {
  if (!ok()) return error();
  std::int64_t number = 0;
  if (JsonAccess::Element(*this).get_int64().get(number) != simdjson::SUCCESS) {
    return JsonError::WrongType;
  }
  return number;
}

JsonResult<double> JsonValue::number() const {
  if (!ok()) return error();
  dom::element element = JsonAccess::Element(*this);
  switch (element.type()) {
    case dom::element_type::INT64:
      return static_cast<double>(element.get_int64().value_unsafe());
    case dom::element_type::UINT64:
      return static_cast<double>(element.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE:
      return element.get_double().value_unsafe();
    default:
      return JsonError::WrongType;
  }
}

JsonResult<bool> JsonValue::boolean() const {
  if (!ok()) return error();
  bool flag = false;
  if (JsonAccess::Element(*this).get_bool().get(flag) != simdjson::SUCCESS) {
    return JsonError::WrongType;
  }
  return flag;
}

bool JsonValue::equals(double expected) const {
  JsonResult<double> value = number();
  return value.ok() && *value == expected;
}

std::string JsonValue::text() const {
  if (!ok()) return {};
  return simdjson::minify(JsonAccess::Element(*this));
}

struct JsonDocument::Storage {
  dom::document document;
  dom::element root;
};

JsonDocument::JsonDocument() : storage_(std::make_unique<Storage>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
namespace {
// The buffers of the last document released, for the next parse on this thread: a reply
// otherwise allocates and faults in fresh buffers the size of its text.
thread_local std::unique_ptr<dom::document> spare_document;
}  // namespace

JsonDocument::~JsonDocument() {
  if (storage_ && !spare_document) {
    spare_document = std::make_unique<dom::document>(std::move(storage_->document));
  }
}

JsonResult<JsonDocument> JsonDocument::Parse(std::string_view text) {
  // One parser per thread keeps its buffers between replies; each document keeps its own tape.
  thread_local dom::parser parser;
  JsonDocument document;
  if (spare_document) {
    document.storage_->document = std::move(*spare_document);
    spare_document.reset();
  }
  simdjson::error_code failed =
      parser
          .parse_into_document(document.storage_->document,
                               reinterpret_cast<const std::uint8_t*>(text.data()), text.size())
          .get(document.storage_->root);
  if (failed != simdjson::SUCCESS) return JsonError::ParseError;
  return document;
}

JsonValue JsonDocument::root() const {
  return JsonAccess::Make(storage_->root);
}

}  // namespace platform
