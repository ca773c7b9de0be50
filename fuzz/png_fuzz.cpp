// PNG decoding: downloaded pictures and the layouts' sprites.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/picture_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  fuzz::CheckDecoded(platform::DecodePng(bytes), bytes);
  return 0;
}
