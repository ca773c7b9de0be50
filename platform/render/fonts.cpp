/*
 * Opens fonts on first request and hands out the same pointer afterwards; the cache owns them
 * until it is destroyed.
 */
#include "platform/render/fonts.hpp"

#include <SDL_ttf.h>

#include <algorithm>

namespace render {

FontCache::~FontCache() {
  // If SDL_ttf has already shut down, its fonts must not be closed any more.
  if (TTF_WasInit() == 0) return;
  for (auto& [key, font] : fonts_)
    if (font != nullptr) TTF_CloseFont(font);
}

TTF_Font* FontCache::Get(int pixel_size, bool bold) {
  // Clamped before the lookup, so sizes 0 and 1 share one entry.
  pixel_size = std::clamp(pixel_size, 1, 512);
  auto key = std::make_pair(pixel_size, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    last_error_ = TTF_GetError();
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixel_size);
  if (font == nullptr) {
    last_error_ = TTF_GetError();
  } else if (bold) {
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  fonts_[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

}  // namespace render
