#pragma once
// The bridge between json.hpp's view of the tape and simdjson's DOM types (internal to platform/).

#include <simdjson.h>

#include <cstring>
#include <type_traits>

#include "platform/json.hpp"

namespace platform {

namespace dom = simdjson::dom;

// A DOM element is a reference to a tape word of its document; json.hpp keeps that pair itself.
static_assert(sizeof(dom::element) == sizeof(simdjson::internal::tape_ref) &&
              std::is_trivially_copyable_v<dom::element> &&
              std::is_trivially_copyable_v<simdjson::internal::tape_ref>);

struct JsonAccess {
  static const dom::document& Document(const JsonValue& v) {
    return *static_cast<const dom::document*>(v.tape_->document);
  }
  // The parser's element for an ok() value, for the operations left to the parser.
  static dom::element Element(const JsonValue& v) {
    const simdjson::internal::tape_ref ref(&Document(v),
                                           static_cast<std::size_t>(v.word_ - v.tape_->words));
    dom::element element;
    std::memcpy(static_cast<void*>(&element), &ref, sizeof element);
    return element;
  }
  static JsonValue Make(const json_tape::Tape* tape, const std::uint64_t* word) {
    return JsonValue(tape, word);
  }
  static JsonValue Fail(JsonError error) {
    JsonValue v;
    v.error_ = static_cast<int>(error);
    return v;
  }
  static const std::uint64_t* Word(const JsonValue& v) { return v.word_; }
  static const json_tape::Tape* TapeOf(const JsonValue& v) { return v.tape_; }
};

}  // namespace platform
