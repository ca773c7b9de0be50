// JPEG decoding: downloaded pictures and the picture cache's files.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/picture_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  fuzz::CheckDecoded(platform::DecodeJpeg(bytes), bytes);
  return 0;
}
