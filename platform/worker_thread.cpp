/*
 * Post queues a job under the lock and wakes the thread, and Run takes jobs from the front and
 * calls them one at a time.
 */
#include "platform/worker_thread.hpp"

#include "platform/loop_wake.hpp"

namespace platform {

WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void WorkerThread::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::size_t WorkerThread::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + running_;
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Counted before the lock is released, so pending() does not miss a job that has left the
    // queue.
    ++running_;
    // Unlocked, a job may itself call Post.
    lock.unlock();
    job();
    WakeLoop();  // its hand-back waits for the poster's next frame
    lock.lock();
    --running_;
  }
}

}  // namespace platform
