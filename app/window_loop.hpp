#pragma once

namespace platform {
class Preferences;
}

namespace app {

class Shell;

// Hands the window's pending events to the engine; false once the window was closed.
bool PumpEvents(Shell& shell);

// Waits so that frames follow real time at the display rate; returns the seconds since the
// previous call, capped so a stall does not replay a long pause in fixed steps.
class FramePacer {
 public:
  explicit FramePacer(double target_seconds, double max_seconds);
  double Next();

 private:
  double target_;
  double max_;
  unsigned long long last_;
};

// True once the program was asked to end (SIGTERM, SIGINT) though no window's events are read.
bool QuitAsked();

// Runs the app in its window until it is closed; the process exit code.
int RunWindow(Shell& shell);

// The window's size as the visitor last left it ("WIDTHxHEIGHT" under kWindowSizeKey), so the
// next start opens at it; a missing or unreadable entry leaves the fitted size.
inline constexpr const char* kWindowSizeKey = "window_size";
void RestoreWindowSize(Shell& shell, platform::Preferences& preferences);
void KeepWindowSize(Shell& shell, platform::Preferences& preferences);

}  // namespace app
