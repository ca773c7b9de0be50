/*
 * Saves the software renderer's surface as PNG, flushing first so that batched draws reach its
 * pixels.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/display.hpp"

namespace render {

std::string Display::SavePng(const std::string& path) const {
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(frame_, path.c_str()) != 0) return std::string("IMG_SavePNG: ") + IMG_GetError();
  return "";
}

}  // namespace render
