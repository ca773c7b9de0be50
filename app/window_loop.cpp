#include "app/window_loop.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "app/frame_loop.hpp"
#include "app/shell.hpp"
#include "engine/input.hpp"
#include "platform/loop_wake.hpp"
#include "platform/preferences.hpp"

namespace app {

bool PumpEvents(Shell& shell) {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT) {
      // A new size refits the frame; any other change of the window's state (shown again,
      // uncovered) shows the last frame again.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) shell.FitWindow();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) shell.display().Present();
      continue;
    }
    if (shell.translator().Translate(event, shell.fingers(), shell.world().input(),
                                     shell.phone().device.keyboard) == EventOutcome::kQuit)
      open = false;
  }
  shell.translator().SyncKeyboard(shell.world().input(), shell.phone().device.keyboard);
  return open;
}

FramePacer::FramePacer(double target_seconds, double max_seconds)
    : target_(target_seconds), max_(max_seconds), last_(SDL_GetPerformanceCounter()) {}

double FramePacer::Next() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency;
  if (elapsed < target_) {
    // The cast drops the fraction: with a 0.016 s target and 0.0095 s elapsed, 6.5 ms becomes a 6
    // ms wait. SDL_Delay may oversleep, so the elapsed time is measured again.
    SDL_Delay(static_cast<Uint32>((target_ - elapsed) * 1000));
    elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency;
  }
  last_ = SDL_GetPerformanceCounter();
  return std::min(elapsed, max_);
}

namespace {

double SteadySeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Blocks in SDL (not a sleep-and-look loop) until an event is queued or the time is up.
bool WaitForEvent(double seconds) {
  if (std::isinf(seconds)) return SDL_WaitEvent(nullptr) == 1;
  const int ms = static_cast<int>(std::ceil(seconds * 1000));
  if (ms <= 0) return SDL_PollEvent(nullptr) == 1;
  return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

}  // namespace

bool QuitAsked() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void RestoreWindowSize(Shell& shell, platform::Preferences& preferences) {
  platform::Result<std::optional<std::string>> kept = preferences.Get(kWindowSizeKey);
  if (!kept.ok() || !kept.value()) return;
  int width = 0, height = 0;
  char x = 0;
  std::istringstream in(*kept.value());
  if (!(in >> width >> x >> height) || x != 'x' || width < 90 || height < 160 || width > 16384 ||
      height > 16384)
    return;
  shell.ResizeWindow(width, height);
}

void KeepWindowSize(Shell& shell, platform::Preferences& preferences) {
  int width = 0, height = 0;
  shell.display().WindowSize(width, height);
  if (width <= 0 || height <= 0) return;
  if (platform::Status kept =
          preferences.Set(kWindowSizeKey, std::to_string(width) + "x" + std::to_string(height));
      !kept.ok())
    shell.log().WriteWarning("the window's size is not kept: " + kept.error().message);
}

int RunWindow(Shell& shell) {
  // Only a driver script reads the lines back; a visitor's long session would otherwise hold
  // every line the app ever wrote, reply bodies among them.
  shell.log().set_recording(false);
  shell.log().Clear();
  // Workers that hand something back post an event, which ends the loop's wait; one queued
  // is enough, so a burst of hand-backs does not fill the queue.
  static const Uint32 wake_event = SDL_RegisterEvents(1);
  static std::atomic<bool> wake_queued{false};
  platform::SetLoopWake([] {
    if (wake_event == static_cast<Uint32>(-1) || wake_queued.exchange(true)) return;
    SDL_Event event{};
    event.type = wake_event;
    if (SDL_PushEvent(&event) != 1) wake_queued = false;
  });
  LoopPort port;
  port.now = SteadySeconds;
  port.wait = WaitForEvent;
  port.pump = [&shell] {
    wake_queued = false;
    return PumpEvents(shell);
  };
  // Engine time, and so the fixed-rate steps, follow the wall clock here.
  port.frame = [&shell](double dt) { return shell.Frame(dt); };
  port.present = [&shell] { shell.display().Present(); };
  port.next_due = [&shell] { return shell.NextDue(); };
  LoopTiming timing;
  timing.frame_seconds = shell.settings().frame_seconds;
  timing.max_frame_seconds = shell.settings().max_frame_seconds;
  FrameLoop loop(std::move(port), timing);
  const int code = loop.Run();
  platform::SetLoopWake({});
  // One line at the end of the run: what the benchmark of the window reads.
  const LoopStats& s = loop.stats();
  char line[256];
  std::snprintf(line, sizeof line,
                "window loop: %llu frames, %llu presents (the last %.2f s after the start), "
                "%llu rests; event to present %.1f ms at most, %.1f ms on average",
                static_cast<unsigned long long>(s.frames),
                static_cast<unsigned long long>(s.presents), s.last_present,
                static_cast<unsigned long long>(s.rests), s.worst_event_latency * 1000,
                s.event_presents ? s.total_event_latency * 1000 / s.event_presents : 0.0);
  shell.log().Write(line);
  return code;
}

}  // namespace app
