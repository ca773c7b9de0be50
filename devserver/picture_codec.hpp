/*
 * Encodes a finished canvas as the bytes of a JPEG or PNG.
 */
#pragma once

#include <string>

#include "devserver/canvas.hpp"
#include "devserver/result.hpp"

namespace devserver {

Result<std::string> EncodeJpeg(const Canvas& canvas, int quality);
Result<std::string> EncodePng(const Canvas& canvas);

}  // namespace devserver
