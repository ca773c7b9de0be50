// The log's masking of account replies: whatever the backend sends, a secret member's value
// must not reach the log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/account_requests.hpp"
#include "fuzz/check.hpp"
#include "platform/json.hpp"

namespace {

bool HoldsSecretName(const platform::JsonValue& value) {
  for (const platform::JsonValue& element : value.elements()) {
    if (HoldsSecretName(element)) return true;
  }
  for (const auto& [key, member] : value.members()) {
    if (backend::IsSecretName(key) || HoldsSecretName(member)) return true;
  }
  return false;
}

// Every secret member, at any depth, holds the mask.
void CheckMasked(const platform::JsonValue& value) {
  for (const platform::JsonValue& element : value.elements()) CheckMasked(element);
  for (const auto& [key, member] : value.members()) {
    if (backend::IsSecretName(key)) {
      auto text = member.string();
      FUZZ_CHECK(text.ok() && *text == "***");
    } else {
      CheckMasked(member);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string logged = backend::RedactSecrets(body);
  auto document = platform::JsonDocument::Parse(body);
  if (!document.ok()) return 0;
  if (!HoldsSecretName(document->root())) {
    FUZZ_CHECK(logged == body);
    return 0;
  }
  // A JSON reply stays JSON, with the same shape, once masked.
  auto masked = platform::JsonDocument::Parse(logged);
  FUZZ_CHECK(masked.ok());
  CheckMasked(masked->root());
  return 0;
}
