/*
 * Steps a coroutine: Resume clears the recorded wait, the next co_await records another, and Ready
 * and DueIn read it; a finished body keeps its error until Reset.
 */
#include "engine/task.hpp"

#include <algorithm>
#include <exception>
#include <limits>

namespace engine {

void Task::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
  // Empty means no failure, so an exception with an empty message still needs some text.
  if (error.empty()) error = "exception";
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

void Task::Reset() {
  // The handle is cleared first, so destructors of the body's locals that reach this Task find it
  // empty.
  if (handle_) std::exchange(handle_, {}).destroy();
}

void Task::Resume(const Clock& clock) {
  if (!handle_ || handle_.done()) return;
  handle_.promise().clock = &clock;
  handle_.promise().wait = {};
  handle_.resume();
}

bool Task::Ready(const Clock& clock) const {
  if (!handle_ || handle_.done()) return false;
  const TaskWait& w = handle_.promise().wait;
  if (clock.frame < w.not_before_frame) return false;
  if (w.deadline < 0 && !w.condition) return true;
  // With both set, whichever comes first ends the wait, so a timeout wins over a false condition.
  if (w.deadline >= 0 && clock.time >= w.deadline) return true;
  return w.condition && w.condition();
}

double Task::DueIn(const Clock& clock) const {
  if (!handle_ || handle_.done()) return std::numeric_limits<double>::infinity();
  const TaskWait& w = handle_.promise().wait;
  if (w.deadline < 0 && !w.condition) return 0;
  if (w.condition && w.condition()) return 0;
  if (w.deadline < 0) return std::numeric_limits<double>::infinity();
  // Deadline 10.5 at time 10.2 gives 0.3; a passed deadline gives 0.
  return std::max(0.0, w.deadline - clock.time);
}

const std::string& Task::error() const {
  static const std::string kNone;
  return handle_ ? handle_.promise().error : kNone;
}

}  // namespace engine
