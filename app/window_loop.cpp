/*
 * Runs the app in a real window: each turn of the loop drains the SDL event queue into the
 * engine's input, waits until the frame is due, advances the shell by the measured time and
 * presents the picture. A quit event lets the queue drain, then ends the loop before another frame
 * runs.
 */
#include "app/window_loop.hpp"

#include <SDL.h>

#include <algorithm>

#include "app/shell.hpp"
#include "engine/input.hpp"

namespace app {

bool PumpEvents(Shell& shell) {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event) != 0) {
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

int RunWindow(Shell& shell) {
  FramePacer pacer(shell.settings().frame_seconds, shell.settings().max_frame_seconds);
  while (PumpEvents(shell)) {
    // Engine time, and so the fixed-rate steps, follow the wall clock here.
    shell.Frame(pacer.Next());
    shell.display().Present();
  }
  return 0;
}

}  // namespace app
