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
  // A window only: take the largest scale at which the whole screen fits the display's usable
  // area (then `scale` is ignored).
  bool fit_to_display = false;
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
  // Where the frame sits in the window: it is scaled to fit and centred, the rest left black.
  int offset_x() const { return offset_x_; }
  int offset_y() const { return offset_y_; }
  // The window's size now; (0, 0) when headless.
  void WindowSize(int& width, int& height) const;
  void SetWindowSize(int width, int height);
  // Fits the frame to a window of that size: the largest scale at which the whole screen
  // shows, letterboxed. True when the frame and its renderer were replaced (what was uploaded
  // to the old renderer is gone), false when only the offsets moved or on failure.
  bool FitTo(int window_width, int window_height);

  // Shows the last drawn frame in the window; nothing to do when headless.
  void Present();
  // Writes the last drawn frame as PNG; empty on success, else the reason.
  std::string SavePng(const std::string& path) const;

 private:
  Display() = default;
  bool MakeFrame(std::string& error);
  DisplayConfig config_;
  int offset_x_ = 0;
  int offset_y_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace render
