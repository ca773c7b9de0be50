/*
 * Sets up SDL and one software-rendered surface that drawing goes to, with or without a window.
 * Open() picks the video driver, starts SDL and SDL_ttf, then creates the window, the surface and
 * the renderer on top of it. Present() finishes the pending drawing and copies the surface to the
 * window; SavePng() writes the same surface to a file.
 */
#include "platform/render/display.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string_view>

namespace render {

std::unique_ptr<Display> Display::Open(const DisplayConfig& config, std::string& error) {
  if (config.headless) {
    // Chosen before SDL_Init, over any SDL_VIDEODRIVER of the environment: no display is
    // needed or touched.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL_Init: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to a driver that draws nowhere: a window there is never
  // seen, and the program would run for ever with nobody to close it.
  if (!config.headless) {
    // SDL returns null when no driver is running, and a string_view must not be built from null,
    // hence the empty text.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "offscreen" || driver == "dummy") {
      error = kNoDisplay;
      return nullptr;
    }
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = std::string("TTF_Init: ") + TTF_GetError();
    return nullptr;
  }
  // Owned from here on, so a later failure destroys whatever was created so far; the members still
  // null are skipped.
  std::unique_ptr<Display> display(new Display());
  display->config_ = config;
  // The sizes are computed from config_, so it has to be copied first. A scale of 0 gives 0 by 0
  // and is refused below.
  int w = display->pixel_width();
  int h = display->pixel_height();
  if (w <= 0 || h <= 0) {
    error = "bad screen size";
    return nullptr;
  }
  if (!config.headless) {
    display->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (display->window_ == nullptr) {
      error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return nullptr;
    }
  }
  display->frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (display->frame_ == nullptr) {
    error = std::string("SDL_CreateRGBSurface: ") + SDL_GetError();
    return nullptr;
  }
  display->renderer_ = SDL_CreateSoftwareRenderer(display->frame_);
  if (display->renderer_ == nullptr) {
    error = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
    return nullptr;
  }
  // Without blending, a fill with partial alpha would overwrite the pixels beneath instead of
  // mixing with them.
  SDL_SetRenderDrawBlendMode(display->renderer_, SDL_BLENDMODE_BLEND);
  return display;
}

Display::~Display() {
  // The renderer draws into frame_, so it goes before the surface.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

int Display::pixel_width() const {
  // Rounded to the nearest pixel: 361 units at scale 1.5 are 541.5 and become 542.
  return static_cast<int>(std::lround(config_.width * config_.scale));
}
int Display::pixel_height() const {
  return static_cast<int>(std::lround(config_.height * config_.scale));
}

void Display::Present() {
  SDL_RenderPresent(renderer_);
  if (window_ == nullptr) return;
  // Fetched anew for each frame, because SDL invalidates the window surface when the window
  // changes size. Without one, this frame is simply not shown.
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (screen == nullptr) return;
  SDL_BlitSurface(frame_, nullptr, screen, nullptr);
  SDL_UpdateWindowSurface(window_);
}

std::string Display::SavePng(const std::string& path) const {
  // SDL queues draw commands; without the flush the file could miss the latest ones.
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(frame_, path.c_str()) != 0) return std::string("IMG_SavePNG: ") + IMG_GetError();
  return "";
}

}  // namespace render
