#include "platform/render/display.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace render {
namespace {

// The largest scale at which the window, with its frame, fits the display's usable area (the
// screen less the panels), in steps of 1/20 so the pixels stay even; never below a quarter.
double FitScale(const DisplayConfig& config) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    return config.scale;
  // Room for the window manager's title bar and borders, which SDL knows only once a window
  // is shown.
  constexpr int kFrameAllowance = 40;
  const double scale = std::min(static_cast<double>(usable.w - 8) / config.width,
                                static_cast<double>(usable.h - kFrameAllowance) / config.height);
  return std::max(0.25, std::floor(scale * 20) / 20);
}

}  // namespace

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
  std::unique_ptr<Display> display(new Display());
  display->config_ = config;
  if (!config.headless && config.fit_to_display) display->config_.scale = FitScale(config);
  int w = display->pixel_width();
  int h = display->pixel_height();
  if (w <= 0 || h <= 0) {
    error = "bad screen size";
    return nullptr;
  }
  if (!config.headless) {
    display->window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (display->window_ == nullptr) {
      error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return nullptr;
    }
    SDL_SetWindowMinimumSize(display->window_, config.width / 2, config.height / 2);
  }
  if (!display->MakeFrame(error)) return nullptr;
  return display;
}

bool Display::MakeFrame(std::string& error) {
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  renderer_ = nullptr;
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, pixel_width(), pixel_height(), 32,
                                          SDL_PIXELFORMAT_ARGB8888);
  if (frame_ == nullptr) {
    error = std::string("SDL_CreateRGBSurface: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(frame_);
  if (renderer_ == nullptr) {
    error = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void Display::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
}

void Display::SetWindowSize(int width, int height) {
  if (window_ != nullptr && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

bool Display::FitTo(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return false;
  const double scale = std::min(static_cast<double>(window_width) / config_.width,
                                static_cast<double>(window_height) / config_.height);
  const bool same = frame_ != nullptr && std::lround(config_.width * scale) == pixel_width() &&
                    std::lround(config_.height * scale) == pixel_height();
  if (!same) config_.scale = scale;
  offset_x_ = (window_width - pixel_width()) / 2;
  offset_y_ = (window_height - pixel_height()) / 2;
  if (same) return false;
  std::string error;
  return MakeFrame(error);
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
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (screen == nullptr) return;
  if (offset_x_ != 0 || offset_y_ != 0) SDL_FillRect(screen, nullptr, 0);
  SDL_Rect at{offset_x_, offset_y_, frame_->w, frame_->h};
  SDL_BlitSurface(frame_, nullptr, screen, &at);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace render
