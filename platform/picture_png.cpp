/*
 * Decodes PNG bytes to RGBA and encodes RGBA to PNG, both in memory. Decoding reads the header,
 * checks the size and then reads the pixels; encoding runs the writer twice, first for the size
 * and then for the bytes.
 */
#include <png.h>

#include <string>

#include "platform/picture.hpp"
#include "platform/picture_checks.hpp"

namespace platform {

// libpng's simplified API keeps its setjmp/longjmp error handling inside the library and reports
// failures through png_image.message, so a damaged file never unwinds through our frames.

Result<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return MakeError(std::string("png: ") + image.message);
  }
  if (!SizeIsAcceptable(image.width, image.height)) {
    // Beginning the read allocated state inside image, and leaving before png_image_finish_read
    // means it has to be freed here.
    png_image_free(&image);
    return MakeError("png: unacceptable size");
  }
  image.format = PNG_FORMAT_RGBA;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  // PNG_IMAGE_SIZE depends on the format set above: 2 by 3 pixels in RGBA take 2 * 4 * 3 = 24
  // bytes.
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
    std::string message = std::string("png: ") + image.message;
    png_image_free(&image);
    return MakeError(message);
  }
  return picture;
}

Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture) {
  if (Status checked = CheckPicture(picture); !checked) return checked.error();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and only stores the needed byte count in size.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr) == 0) {
    return MakeError(std::string("png: ") + image.message);
  }
  std::vector<std::uint8_t> output(size);
  if (png_image_write_to_memory(&image, output.data(), &size, 0, picture.rgba.data(), 0, nullptr) ==
      0) {
    return MakeError(std::string("png: ") + image.message);
  }
  // The second call sets size to the bytes it wrote, so the vector is cut to that.
  output.resize(size);
  return output;
}

}  // namespace platform
