/*
 * Flattens a map of names and values into one byte buffer, reads it back, and erases such a map
 * after use. Encoding appends two length-prefixed texts per entry; decoding peels them off the
 * front of a shrinking span until it is empty, so no entry count is stored.
 */
#include "platform/secret_codec.hpp"

#include <sodium.h>

namespace platform {

namespace {

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  auto size = static_cast<std::uint32_t>(text.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back((size >> shift) & 0xFF);
  out.insert(out.end(), text.begin(), text.end());
}

bool TakeText(std::span<const std::uint8_t>& in, std::string& text) {
  if (in.size() < 4) return false;
  std::uint32_t size = 0;
  // Lowest byte first: 05 01 00 00 gives 5 + 256 = 261.
  for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  in = in.subspan(4);
  if (in.size() < size) return false;
  text.assign(in.begin(), in.begin() + size);
  in = in.subspan(size);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeEntries(const SecretEntries& entries) {
  std::size_t total = 0;
  // The 8 is two 4-byte lengths: "ab" with "xyz" takes 13 bytes.
  for (const auto& [name, value] : entries) total += 8 + name.size() + value.size();
  std::vector<std::uint8_t> out;
  out.reserve(total);  // no reallocation leaves stray copies of the secrets behind
  for (const auto& [name, value] : entries) {
    PutText(out, name);
    PutText(out, value);
  }
  return out;
}

bool DecodeEntries(std::span<const std::uint8_t> bytes, SecretEntries& entries) {
  while (!bytes.empty()) {
    std::string name, value;
    // Entries read before a failure stay in the map.
    if (!TakeText(bytes, name) || !TakeText(bytes, value)) return false;
    entries.insert_or_assign(std::move(name), std::move(value));
  }
  return true;
}

void WipeEntries(SecretEntries& entries) {
  for (auto& [name, value] : entries) sodium_memzero(value.data(), value.size());
  entries.clear();
}

}  // namespace platform
