#pragma once
// Resumable tasks: C++20 coroutines owned by a component and resumed by the world once per
// frame, on the one thread that runs everything.
//
//   engine::Task Blink(engine::Ref<Image> img) {
//     for (;;) { img->SetFillAmount(0); co_await engine::WaitSeconds{0.5}; ... }
//   }
//   StartTask(Blink(image));  // runs at once up to the first co_await
//
// A Task is lazy: its body starts only inside Component::StartTask. A suspended task is never
// resumed in the frame in which it suspended. Stopping a task destroys its frame, so the
// destructors of its locals (shared_ptr to an exchange, ...) run on every path.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/clock.hpp"

namespace engine {

// What a suspended task waits for; filled in by the awaitables below.
struct TaskWait {
  std::uint64_t not_before_frame = 0;  // never resumed before this frame
  double deadline = -1;                // resume once engine time reaches it (-1: no deadline)
  std::function<bool()> condition;     // resume once true (empty: no condition)
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    const Clock* clock = nullptr;  // set by Component::StartTask before the first resumption
    std::string error;             // what an escaped exception said; the task then ends

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Used by the owner: runs the body to its next suspension.
  void Resume(const Clock& clock);
  // True when the wait recorded at the last suspension is over.
  bool Ready(const Clock& clock) const;
  // Engine seconds from now until the wait is over by itself: 0 when the next frame resumes
  // it, infinity while it waits only on a condition that is false now (what makes it true
  // comes from elsewhere and wakes the loop).
  double DueIn(const Clock& clock) const;
  const std::string& error() const;
  void Reset();

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

using TaskId = std::uint64_t;  // 0 is never a running task

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = {h.promise().clock->frame + 1, -1, {}};
  }
  void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume in the first frame at which s seconds of engine time passed.
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    const Clock& c = *h.promise().clock;
    h.promise().wait = {c.frame + 1, c.time + seconds, {}};
  }
  void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: go on at once if pred() holds, else resume in the first later frame
// where it does. With g++ 12, name the awaiter (`engine::WaitUntil until{pred}; co_await until;`)
// when pred captures: its coroutine lowering can free a temporary awaiter's lambda too early.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Task::Handle h) {
    h.promise().wait = {h.promise().clock->frame + 1, -1, std::move(condition)};
  }
  void await_resume() const noexcept {}
};

// Anything that finishes on its own and says so, such as a platform HTTP exchange.
template <class T>
concept PendingExchange = requires(const T& t) {
  { t.done() } -> std::convertible_to<bool>;
};

// co_await WaitFor(exchange[, timeout]): waits until exchange->done() or, with a timeout,
// until that many seconds passed; yields whether the exchange is done. The awaiter holds a
// shared_ptr, so the exchange lives at least as long as the wait.
template <PendingExchange T>
struct ExchangeAwaiter {
  std::shared_ptr<T> exchange;
  double timeout = -1;
  bool await_ready() const { return !exchange || exchange->done(); }
  void await_suspend(Task::Handle h) {
    const Clock& c = *h.promise().clock;
    std::shared_ptr<T> held = exchange;
    h.promise().wait = {c.frame + 1, timeout < 0 ? -1 : c.time + timeout,
                        [held] { return held->done(); }};
  }
  bool await_resume() const { return exchange && exchange->done(); }
};

template <PendingExchange T>
ExchangeAwaiter<T> WaitFor(std::shared_ptr<T> exchange) {
  return {std::move(exchange), -1};
}
template <PendingExchange T>
ExchangeAwaiter<T> WaitFor(std::shared_ptr<T> exchange, double timeout_seconds) {
  return {std::move(exchange), timeout_seconds};
}

}  // namespace engine
