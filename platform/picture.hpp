#pragma once
// Picture coding: JPEG and PNG bytes to and from 8-bit RGBA pixels, rows top to bottom.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixel_bytes.hpp"
#include "platform/result.hpp"

namespace platform {

struct Picture {
  int width = 0;
  int height = 0;
  PixelBytes rgba;  // width * height * 4 bytes
};

// JPEG or PNG, told apart by their signatures. Corrupt or truncated bytes give an error.
Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes);
Result<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes);
Result<Picture> DecodePng(std::span<const std::uint8_t> bytes);

// `quality` runs from 1 to 100; the alpha channel is dropped.
Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality);
Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture);

// Pictures larger than this are refused rather than allocated.
inline constexpr std::int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

}  // namespace platform
