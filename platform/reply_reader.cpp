#include "platform/reply_reader.hpp"

#include "platform/loop_wake.hpp"

namespace platform {

ReplyReader::ReplyReader(std::size_t workers, std::size_t kept_capacity)
    : kept_capacity_(kept_capacity) {
  if (workers == 0) workers = 1;
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this, i] { Work(i); });
}

ReplyReader::~ReplyReader() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

std::shared_ptr<ReplyReading> ReplyReader::Read(std::string body, Step step) {
  auto reading = std::make_shared<ReplyReading>();
  reading->body_ = std::move(body);
  reading->step_ = std::move(step);
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(reading);
    ++pending_;
  }
  wake_.notify_one();
  return reading;
}

void ReplyReader::Work(std::size_t) {
  JsonParser parser(kept_capacity_);
  for (;;) {
    std::shared_ptr<ReplyReading> reading;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, with nothing left to read
      reading = std::move(queue_.front());
      queue_.pop_front();
    }
    reading->document_.emplace(parser.Parse(reading->body_));
    if (reading->step_ && reading->document_->ok()) {
      try {
        reading->step_((*reading->document_)->root());
      } catch (...) {
        reading->step_error_ = std::current_exception();
      }
    }
    reading->step_ = nullptr;  // what it captured goes here, not with the last waiter
    reading->done_.store(true, std::memory_order_release);
    // Let go before the reading counts as finished: a worker that is not scheduled again soon
    // would otherwise keep the last reply's document and body alive after its waiter is gone.
    reading.reset();
    {
      std::lock_guard<std::mutex> hold(lock_);
      --pending_;
    }
    idle_.notify_all();
    WakeLoop();  // the task waiting on it resumes in the next frame
  }
}

std::size_t ReplyReader::pending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_;
}

void ReplyReader::WaitIdle(std::chrono::milliseconds max) {
  std::unique_lock<std::mutex> hold(lock_);
  idle_.wait_for(hold, max, [this] { return pending_ == 0; });
}

ReplyReader& ReplyReader::Shared() {
  static ReplyReader reader;
  return reader;
}

}  // namespace platform
