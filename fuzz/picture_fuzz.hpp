#pragma once
// Shared by the JPEG and PNG targets: a decoded picture must be whole, agree with the decoder
// chosen by signature, and survive being encoded again.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/check.hpp"
#include "platform/picture.hpp"

namespace fuzz {

// The decoders are system libraries built without coverage, so libFuzzer cannot see which of
// their paths an input took. Their outcome (the error text, the picture's shape) stands in:
// libFuzzer reads this section as extra coverage counters.
__attribute__((used,
               section("__libfuzzer_extra_counters"))) inline std::uint8_t outcome_counters[512];

inline void CountOutcome(std::string_view outcome, int width, int height) {
  std::uint32_t hash = 2166136261u;
  for (char c : outcome) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  ++outcome_counters[hash % 256];
  ++outcome_counters[256 + (std::bit_width(static_cast<unsigned>(width)) * 16 +
                            std::bit_width(static_cast<unsigned>(height))) %
                               256];
}

// Re-encoding is only tried on small pictures, to keep each run quick.
inline constexpr std::int64_t kReencodePixels = 256 * 256;

inline void CheckDecoded(const platform::Result<platform::Picture>& decoded,
                         std::span<const std::uint8_t> bytes) {
  const auto by_signature = platform::DecodePicture(bytes);
  FUZZ_CHECK(by_signature.ok() == decoded.ok());
  if (!decoded.ok()) {
    FUZZ_CHECK(!decoded.error().message.empty());
    CountOutcome(decoded.error().message, 0, 0);
    return;
  }
  const platform::Picture& picture = *decoded;
  CountOutcome("decoded", picture.width, picture.height);
  FUZZ_CHECK(picture.width > 0 && picture.height > 0);
  FUZZ_CHECK(static_cast<std::int64_t>(picture.width) * picture.height <=
             platform::kMaxPicturePixels);
  FUZZ_CHECK(picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4);
  FUZZ_CHECK(by_signature->rgba == picture.rgba);
  if (static_cast<std::int64_t>(picture.width) * picture.height > kReencodePixels) return;

  auto png = platform::EncodePng(picture);
  FUZZ_CHECK(png.ok());
  auto back = platform::DecodePng(*png);
  FUZZ_CHECK(back.ok());
  FUZZ_CHECK(back->width == picture.width && back->height == picture.height);
  FUZZ_CHECK(back->rgba == picture.rgba);  // PNG is lossless
  FUZZ_CHECK(platform::EncodeJpeg(picture, 75).ok());
}

}  // namespace fuzz
