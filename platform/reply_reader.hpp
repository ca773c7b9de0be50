#pragma once
// Replies parsed off the UI thread. A reading takes the body (moved, not copied), parses it
// where it lies on a worker thread, then runs the caller's step on the parsed root there, so
// records are read before the UI thread hears of it. The UI thread waits on the reading like
// on an exchange (engine::WaitFor) and finds the document, the body and the step's exception.
// Each worker keeps one parser, whose buffers are kept only up to a bound.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/json.hpp"

namespace platform {

class ReplyReading {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Only once done():
  const std::string& text() const { return body_; }
  const JsonResult<JsonDocument>& document() const { return *document_; }
  // What the step threw, if anything; rethrown on the UI thread by whoever waits.
  std::exception_ptr step_error() const { return step_error_; }

 private:
  friend class ReplyReader;
  std::string body_;
  std::function<void(const JsonValue& root)> step_;
  std::optional<JsonResult<JsonDocument>> document_;
  std::exception_ptr step_error_;
  std::atomic<bool> done_{false};
};

class ReplyReader {
 public:
  using Step = std::function<void(const JsonValue& root)>;

  explicit ReplyReader(std::size_t workers = 1,
                       std::size_t kept_capacity = JsonParser::kDefaultKeptCapacity);
  // Readings still queued are finished first, so no waiter is left hanging.
  ~ReplyReader();
  ReplyReader(const ReplyReader&) = delete;
  ReplyReader& operator=(const ReplyReader&) = delete;

  // `step`, when given, runs on the worker after a successful parse; it must touch nothing the
  // UI thread owns.
  std::shared_ptr<ReplyReading> Read(std::string body, Step step = {});

  // Readings not done yet.
  std::size_t pending() const;
  // Blocks until no reading is pending or `max` passes; for headless runs and tests, whose
  // frames must not outrun the reading as they must not outrun the network.
  void WaitIdle(std::chrono::milliseconds max);

  // The process's reader, one worker, started on first use.
  static ReplyReader& Shared();

 private:
  void Work(std::size_t worker);

  std::size_t kept_capacity_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::size_t pending_ = 0;
  std::deque<std::shared_ptr<ReplyReading>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
