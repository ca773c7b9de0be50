#pragma once
// A worker thread that hands something back to the UI thread calls WakeLoop(), so a frame loop
// resting until its next due time runs a frame at once to take it. The loop installs the wake
// (the window's posts an event to itself); with none installed, as in headless runs and tests
// whose frames run back to back, a call does nothing.

#include <functional>

namespace platform {

// From the UI thread; an empty function removes the wake.
void SetLoopWake(std::function<void()> wake);
// From any thread.
void WakeLoop();

}  // namespace platform
