// The five readings of a reply member, on every value of a JSON text, and the decimal parser on
// every string in it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "backend/member_readings.hpp"
#include "fuzz/check.hpp"
#include "platform/json.hpp"

namespace {

using platform::JsonValue;

std::int32_t Truncated(double value) {
  if (value >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void CheckDecimalText(std::string_view text) {
  if (auto parsed = backend::ParseDecimalText(text); parsed) FUZZ_CHECK(std::isfinite(*parsed));
}

void ReadAll(const JsonValue& value) {
  const core::OptionalText text = backend::ReadText(value);
  FUZZ_CHECK(text.has_value() == (value.ok() && !value.is_null()));
  if (auto s = value.string(); s.ok()) {
    FUZZ_CHECK(text == *s);
    CheckDecimalText(*s);
  }
  // Copies and moves of a record text keep it, inline or not.
  core::OptionalText copy = text;
  FUZZ_CHECK(copy == text);
  core::OptionalText moved = std::move(copy);
  FUZZ_CHECK(moved == text);

  const double decimal = backend::ReadDecimal(value);
  FUZZ_CHECK(std::isfinite(decimal));
  // A number's text reads back as the number; the whole number is the decimal cut to 32 bits.
  if (value.is_number()) {
    auto again = backend::ParseDecimalText(text.view());
    FUZZ_CHECK(again && *again == decimal);
  }
  if (value.is_number() || value.is_string()) {
    FUZZ_CHECK(backend::ReadWholeNumber(value) == Truncated(decimal));
  } else {
    FUZZ_CHECK(backend::ReadWholeNumber(value) == 0);
  }

  const bool flag = backend::ReadFlag(value);
  if (auto b = value.boolean(); b.ok()) FUZZ_CHECK(flag == *b);
  if (!value.ok() || value.is_null()) FUZZ_CHECK(!flag);
  const core::PAQUETE package = backend::ReadPackage(value);
  if (!value.is_string()) FUZZ_CHECK(package == core::PAQUETE::NONE);

  for (const JsonValue& element : value.elements()) ReadAll(element);
  for (const auto& member : value.members()) {
    CheckDecimalText(member.key);
    ReadAll(member.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckDecimalText(text);
  auto document = platform::JsonDocument::Parse(text);
  if (!document.ok()) return 0;
  ReadAll(document->root());
  ReadAll(document->root().member("missing"));
  return 0;
}
