#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/fingers.hpp"
#include "app/input_translator.hpp"
#include "app/overlays.hpp"
#include "app/phone.hpp"
#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "platform/render/display.hpp"
#include "platform/render/fonts.hpp"
#include "platform/render/painter.hpp"
#include "platform/render/scene_renderer.hpp"

namespace app {

// How the desktop stands in for the phone.
struct ShellSettings {
  int screen_width = 360;  // logical screen pixels, portrait
  int screen_height = 640;
  double window_scale = 1.5;        // window pixels per logical pixel; headless runs use 1
  float safe_area_top = 24;         // logical pixels the status bar takes
  float safe_area_bottom = 0;       // and the home indicator
  double frame_seconds = 1.0 / 60;  // engine time per frame in headless and scripted runs
  double max_frame_seconds = 0.25;  // a stalled window does not replay a long pause
  // A window without --scale takes the largest scale that fits the display's usable area.
  bool fit_to_display = false;
};

// The simulated phone, the world with its navigation, and the SDL display that draws them:
// what a window loop and the script driver both run.
class Shell {
 public:
  static std::unique_ptr<Shell> Open(const ShellSettings& settings, bool headless, double scale,
                                     std::string& error);

  engine::World& world() { return world_; }
  engine::Navigator& navigator() { return navigator_; }
  Phone& phone() { return phone_; }
  platform::Log& log() { return phone_.log; }
  Fingers& fingers() { return fingers_; }
  Overlays& overlays() { return overlays_; }
  render::Display& display() { return *display_; }
  InputTranslator& translator() { return translator_; }
  const ShellSettings& settings() const { return settings_; }
  bool headless() const { return display_->window() == nullptr; }

  // One engine frame of `dt` seconds, the phone's side of it, then the drawing of its result;
  // true when the picture changed.
  bool Frame(double dt);
  // The frame without its drawing.
  void Step(double dt);
  // Runs before each engine frame: the app's exchanges and SDK move along here.
  std::function<void()> before_frame;
  // Seconds until the app's own next timed work outside the engine (see Runtime::NextDue).
  std::function<double()> app_next_due;
  // Seconds until the next frame has work: the engine's and the app's, the nearer.
  double NextDue() const;
  // Sets ("TARGET:KIND[:VALUE[:COUNT]]") or clears ("clear") a fault of the embedded backend;
  // empty on success, else the reason. None when the app runs without one.
  std::function<std::string(const std::string& rule)> backend_fault;
  bool Draw();
  // Fits the drawing, letterboxed, to the window's size now (after the visitor resized it);
  // the next frame paints anew.
  void FitWindow();
  // Sets the window's size (the one the visitor left it at) and fits the drawing to it.
  void ResizeWindow(int width, int height);
  // Writes the last drawn frame; empty on success, else the reason.
  std::string SaveShot(const std::string& path);

 private:
  Shell(const ShellSettings& settings, std::unique_ptr<render::Display> display);

  ShellSettings settings_;
  Phone phone_;
  engine::World world_;
  engine::Navigator navigator_{world_};
  Fingers fingers_;
  Overlays overlays_;
  std::unique_ptr<render::Display> display_;
  render::FontCache fonts_;
  render::Painter painter_;
  render::SceneRenderer renderer_;
  InputTranslator translator_;
  bool font_error_logged_ = false;
};

}  // namespace app
