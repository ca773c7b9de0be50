/*
 * Converts between JPEG bytes and RGBA pictures through TurboJPEG. Decoding reads the header,
 * checks the size and then fills the pixels; encoding checks the picture and quality before it
 * compresses. Codec handles and library buffers sit in owners, so an early return releases them
 * too.
 */
#include <turbojpeg.h>

#include <memory>
#include <string>

#include "platform/picture.hpp"
#include "platform/picture_checks.hpp"

namespace platform {

namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, HandleCloser>;

struct BufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Reads the message out of the handle, so the handle must still be open; callers build the error
// before their TurboHandle goes out of scope.
Error TurboError(tjhandle handle, const char* step) {
  return MakeError(std::string("jpeg: ") + step + ": " + tjGetErrorStr2(handle));
}

}  // namespace

Result<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  TurboHandle handle(tjInitDecompress());
  if (!handle) return MakeError("jpeg: cannot start the decoder");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return TurboError(handle.get(), "header");
  }
  // The header alone gives the size, so an oversized picture is turned away before its pixel
  // buffer is allocated.
  if (!SizeIsAcceptable(width, height)) return MakeError("jpeg: unacceptable size");
  Picture picture{width, height, {}};
  picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // Warnings (a truncated scan, say) stop decoding: a half-grey picture is not a picture.
  if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), picture.rgba.data(), width, 0, height,
                    TJPF_RGBA, TJFLAG_STOPONWARNING) != 0) {
    return TurboError(handle.get(), "decode");
  }
  return picture;
}

Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality) {
  if (Status checked = CheckPicture(picture); !checked) return checked.error();
  if (quality < 1 || quality > 100) return MakeError("jpeg: quality must be 1 to 100");
  TurboHandle handle(tjInitCompress());
  if (!handle) return MakeError("jpeg: cannot start the encoder");
  // A null pointer makes TurboJPEG allocate the output itself, which is why tjFree must release
  // it.
  unsigned char* output = nullptr;
  unsigned long size = 0;
  int failed = tjCompress2(handle.get(), picture.rgba.data(), picture.width, 0, picture.height,
                           TJPF_RGBA, &output, &size, TJSAMP_420, quality, 0);
  // Takes ownership before the result is checked, so a buffer left by a failed call is freed as
  // well.
  std::unique_ptr<unsigned char, BufferFree> owned(output);
  if (failed != 0) return TurboError(handle.get(), "encode");
  return std::vector<std::uint8_t>(output, output + size);
}

}  // namespace platform
