// The JSON reader: every reply the app gets passes through it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.hpp"
#include "platform/json.hpp"

namespace {

using platform::JsonDocument;
using platform::JsonValue;

// Lookups by index and by name are linear, so only the first few are checked against the walk.
constexpr std::size_t kLookups = 32;

void Walk(const JsonValue& value) {
  FUZZ_CHECK(value.ok());
  FUZZ_CHECK(value.string().ok() == value.is_string());
  FUZZ_CHECK(value.boolean().ok() == value.is_bool());
  FUZZ_CHECK(value.number().ok() == value.is_number());
  FUZZ_CHECK(!value.is_int() || !value.is_double());
  // Every value is of exactly one kind.
  FUZZ_CHECK(value.is_object() + value.is_array() + value.is_string() + value.is_number() +
                 value.is_bool() + value.is_null() ==
             1);
  if (value.is_int()) FUZZ_CHECK(value.int64().ok());
  if (auto whole = value.int64(); whole.ok()) FUZZ_CHECK(value.equals(static_cast<double>(*whole)));
  if (auto number = value.number(); number.ok() && !std::isnan(*number)) {
    FUZZ_CHECK(value.equals(*number));
  }
  FUZZ_CHECK(!value.member("").ok() || value.is_object());
  FUZZ_CHECK(!value.at(0).ok() || value.is_array());
  FUZZ_CHECK(!value.text().empty());

  std::size_t count = 0;
  for (const JsonValue& element : value.elements()) {
    if (count < kLookups) FUZZ_CHECK(value.at(count).text() == element.text());
    Walk(element);
    ++count;
  }
  FUZZ_CHECK(value.at(count).error() == (value.is_array() ? platform::JsonError::OutOfRange
                                                          : platform::JsonError::NotAnArray));
  for (const auto& [key, member] : value.members()) {
    // A repeated key finds its first value, so only a present member is promised.
    if (count < kLookups) FUZZ_CHECK(value.member(key).ok());
    Walk(member);
    ++count;
  }
  FUZZ_CHECK(count == value.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = JsonDocument::Parse(text);
  if (!document.ok()) {
    FUZZ_CHECK(document.error() == platform::JsonError::ParseError);
    return 0;
  }
  const JsonValue root = document->root();
  Walk(root);
  // The compact form reads back as itself.
  const std::string compact = root.text();
  auto again = JsonDocument::Parse(compact);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again->root().text() == compact);
  return 0;
}
