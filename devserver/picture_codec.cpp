/*
 * Encodes a canvas in memory as a complete JPEG with TurboJPEG or PNG with libpng. Both encoders
 * read the pixels as packed rows of three bytes each, release their library handles on success and
 * failure alike, and return a Result.
 */
#include "devserver/picture_codec.hpp"

#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>

namespace devserver {

Result<std::string> EncodeJpeg(const Canvas& canvas, int quality) {
  tjhandle handle = tjInitCompress();
  if (handle == nullptr) return Result<std::string>::Fail("cannot start the JPEG encoder");
  // A null buffer makes TurboJPEG allocate one itself, which is why tjFree has to release it.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(handle, canvas.pixels(), canvas.width(), 0, canvas.height(), TJPF_RGB,
                             &out, &size, TJSAMP_420, quality, TJFLAG_FASTDCT);
  std::string bytes;
  std::string why;
  if (rc == 0) {
    bytes.assign(reinterpret_cast<const char*>(out), size);
  } else {
    // Copied before tjDestroy, because the message belongs to the handle.
    why = tjGetErrorStr2(handle);
  }
  tjFree(out);
  tjDestroy(handle);
  if (rc != 0) return Result<std::string>::Fail("JPEG encoding failed: " + why);
  return bytes;
}

namespace {

// libpng calls this with each piece of output; the io pointer is the string given to
// png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null pointer would select libpng's default, which treats the
// io pointer as a FILE.
void NoFlush(png_structp) {}

}  // namespace

Result<std::string> EncodePng(const Canvas& canvas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return Result<std::string>::Fail("cannot start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp so that it is still alive when an error jumps back, and is destroyed
  // normally on return.
  std::string bytes;
  // libpng reports errors by longjmp; nothing with a destructor is created below this point.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Result<std::string>::Fail("PNG encoding failed");
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_compression_level(png, 1);  // flat colours compress well even at the fastest level
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
               static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(canvas.width()) * 3;
  for (int row = 0; row < canvas.height(); ++row) {
    png_write_row(png, const_cast<png_bytep>(canvas.pixels() + row * stride));
  }
  // Writes the closing chunk; until then the string is not a complete PNG.
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace devserver
