/*
 * Chooses a decoder from the first bytes of the data, and checks that a picture's size and pixel
 * buffer agree. Data with a known signature goes to that decoder alone, whose error is final.
 */
#include <algorithm>
#include <array>

#include "platform/picture.hpp"
#include "platform/picture_checks.hpp"

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& prefix) {
  // The length test comes first because std::equal reads N bytes; shorter input simply does not
  // match.
  return bytes.size() >= N && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, kJpegSignature)) return DecodeJpeg(bytes);
  if (StartsWith(bytes, kPngSignature)) return DecodePng(bytes);
  return MakeError("picture: neither JPEG nor PNG");
}

Status CheckPicture(const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return MakeError("picture: empty size");
  if (!SizeIsAcceptable(picture.width, picture.height)) return MakeError("picture: too large");
  // A 2 by 3 picture needs exactly 24 bytes. The sizes must be known to be positive by now, since
  // a negative one would turn into a huge unsigned number.
  if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    return MakeError("picture: pixel buffer does not match its size");
  }
  return {};
}

}  // namespace platform
