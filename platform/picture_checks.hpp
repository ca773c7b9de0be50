#pragma once
// Checks shared by the JPEG and PNG coders (internal to platform/).

#include "platform/picture.hpp"

namespace platform {

inline bool SizeIsAcceptable(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

// A picture fit for encoding: a positive, bounded size and a buffer of exactly that size.
Status CheckPicture(const Picture& picture);

}  // namespace platform
