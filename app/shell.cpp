/*
 * Joins the simulated phone, the engine's world and the display, and moves them along frame by
 * frame. Step passes touches in, runs the world and then brings the phone's clock, maps and
 * overlays up to it; Draw paints the result. The renderer and the input translator both depend on
 * the display's scale, so they are updated together when the window changes.
 */
#include "app/shell.hpp"

#include <algorithm>

#include "engine/input.hpp"

namespace app {
namespace {

engine::Vec2 ScreenSize(const ShellSettings& s) {
  return {static_cast<float>(s.screen_width), static_cast<float>(s.screen_height)};
}

}  // namespace

std::unique_ptr<Shell> Shell::Open(const ShellSettings& settings, bool headless, double scale,
                                   std::string& error) {
  render::DisplayConfig config;
  config.width = settings.screen_width;
  config.height = settings.screen_height;
  config.scale = scale;
  config.headless = headless;
  config.fit_to_display = settings.fit_to_display;
  auto display = render::Display::Open(config, error);
  if (!display) return nullptr;
  // The constructor is private, which std::make_unique cannot reach.
  return std::unique_ptr<Shell>(new Shell(settings, std::move(display)));
}

// Members are built in the order the class declares them, so display_ must stay ahead of painter_,
// renderer_ and translator_, which read it.
Shell::Shell(const ShellSettings& settings, std::unique_ptr<render::Display> display)
    : settings_(settings),
      fingers_(world_.input(), ScreenSize(settings)),
      overlays_(world_, phone_),
      display_(std::move(display)),
      painter_(display_->renderer(), fonts_),
      renderer_(static_cast<float>(display_->config().scale)),
      translator_(static_cast<float>(display_->config().scale)) {
  world_.SetScreenSize(ScreenSize(settings));
  translator_.SetView(static_cast<float>(display_->config().scale),
                      static_cast<float>(display_->offset_x()),
                      static_cast<float>(display_->offset_y()));
  world_.SetLogSink([this](std::string_view line) { phone_.log.Write(line); });
  // Escape and the phone's back key walk back as the graph says.
  world_.input().AddKeyListener([this](engine::Key key) {
    if (key == engine::Key::kEscape) navigator_.SendEvent("Back");
  });
}

bool Shell::Frame(double dt) {
  Step(dt);
  return Draw();
}

void Shell::Step(double dt) {
  if (before_frame) before_frame();
  // Touches are published before the world's frame, and the clock follows after it, from the time
  // the world has reached.
  fingers_.Publish(phone_.device.screen);
  world_.Frame(dt);
  AdvanceClock(phone_, world_.time());
  if (phone_.maps) phone_.maps->MakeShownMapsReady();
  overlays_.Sync();
}

double Shell::NextDue() const {
  const double engine_due = world_.NextDue();
  return app_next_due ? std::min(engine_due, app_next_due()) : engine_due;
}

void Shell::FitWindow() {
  int width = 0, height = 0;
  display_->WindowSize(width, height);
  // The painter holds the display's renderer, so it is handed over again after a refit.
  if (display_->FitTo(width, height)) painter_.SetRenderer(display_->renderer());
  const float scale = static_cast<float>(display_->config().scale);
  renderer_.set_scale(scale);
  translator_.SetView(scale, static_cast<float>(display_->offset_x()),
                      static_cast<float>(display_->offset_y()));
  painter_.Invalidate();
}

void Shell::ResizeWindow(int width, int height) {
  display_->SetWindowSize(width, height);
  FitWindow();
}

bool Shell::Draw() {
  const bool changed = renderer_.Draw(world_, painter_);
  // Logged once only, as Draw runs every frame and would otherwise repeat the message.
  if (!fonts_.last_error().empty() && !font_error_logged_) {
    font_error_logged_ = true;
    phone_.log.WriteError("font: " + fonts_.last_error());
  }
  return changed;
}

std::string Shell::SaveShot(const std::string& path) {
  return display_->SavePng(path);
}

}  // namespace app
