#pragma once

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace render {

struct DisplayConfig {
  int width = 360;  // logical screen units
  int height = 640;
  double scale = 1.0;  // pixels per unit
  bool headless = false;
  std::string title = "Paseo";
};

// Every frame is drawn by SDL's software renderer into one off-screen surface, so a window and a
// headless run produce the same pixels; a window only copies the surface to the screen.
class Display {
 public:
  // What Open() says when a window is asked for and there is no display to show it on.
  static constexpr const char* kNoDisplay = "no display: set DISPLAY or run with --headless";
  static std::unique_ptr<Display> Open(const DisplayConfig& config, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* frame() const { return frame_; }
  SDL_Window* window() const { return window_; }
  const DisplayConfig& config() const { return config_; }
  int pixel_width() const;
  int pixel_height() const;

  // Shows the last drawn frame in the window; nothing to do when headless.
  void Present();
  // Writes the last drawn frame as PNG; empty on success, else the reason.
  std::string SavePng(const std::string& path) const;

 private:
  Display() = default;
  DisplayConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace render
