/*
 * Keeps one process-wide wake function behind a mutex that is held during the call too, so once
 * SetLoopWake returns the old wake cannot be running.
 */
#include "platform/loop_wake.hpp"

#include <mutex>

namespace platform {
namespace {

std::mutex& WakeMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void()>& Wake() {
  static std::function<void()> wake;
  return wake;
}

}  // namespace

void SetLoopWake(std::function<void()> wake) {
  std::lock_guard lock(WakeMutex());
  Wake() = std::move(wake);
}

void WakeLoop() {
  std::lock_guard lock(WakeMutex());
  if (Wake()) Wake()();
}

}  // namespace platform
