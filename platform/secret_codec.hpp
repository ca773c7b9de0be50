#pragma once
// The clear-text layout of protected entries before sealing (internal to platform/): for each
// entry, a little-endian 32-bit length and the bytes of its name, then the same for its value.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform {

using SecretEntries = std::map<std::string, std::string, std::less<>>;

std::vector<std::uint8_t> EncodeEntries(const SecretEntries& entries);
// False when the bytes do not follow the layout.
bool DecodeEntries(std::span<const std::uint8_t> bytes, SecretEntries& entries);
// Overwrites the texts before forgetting them.
void WipeEntries(SecretEntries& entries);

}  // namespace platform
