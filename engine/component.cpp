/*
 * Holds the enabled flag and the tasks of a component. A task runs at once when started, and its
 * slot stays in the list until it finishes or is stopped. Stopping only marks a slot whose task is
 * executing, and its frame is freed after control comes back from it. Lifecycle does the
 * compaction and is told which components hold tasks.
 */
#include "engine/component.hpp"

#include <algorithm>
#include <limits>

#include "engine/lifecycle.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// Shared by all components; it starts at 1 because 0 means that no task was kept.
TaskId next_task_id = 1;
}

Component::Component() = default;

Component::~Component() {
  // Frames go before the rest of the component, so locals never outlive their owner.
  for (auto& slot : tasks_) slot->task.Reset();
}

double Component::NextDueTime() const {
  return std::numeric_limits<double>::infinity();
}

World& Component::world() const {
  return object_->world();
}

RectTransform& Component::rect() const {
  return object_->rect();
}

// The flag changes before the refresh, which therefore sees the new state. Without an object only
// the flag is stored.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) Lifecycle::RefreshComponent(*this);
}

TaskId Component::StartTask(Task task) {
  if (!task.valid() || !object_ || !object_->active_in_hierarchy()) return 0;
  auto slot = std::make_unique<TaskSlot>();
  slot->id = next_task_id++;
  slot->task = std::move(task);
  // The slot lives on the heap, so this pointer survives the list growing if the task starts
  // another one on this component.
  TaskSlot* raw = slot.get();
  tasks_.push_back(std::move(slot));
  raw->running = true;
  raw->task.Resume(world().clock());
  raw->running = false;
  // Read before compaction, which may drop the slot.
  TaskId id = raw->id;
  if (!raw->task.error().empty()) world().Log("task stopped: " + raw->task.error());
  if (raw->task.done() || raw->stopped) {
    raw->task.Reset();
    raw->stopped = true;
    id = 0;
  }
  Lifecycle::CompactTasks(*this);
  if (id != 0) Lifecycle::NoteTaskHolder(*this);
  return id;
}

void Component::StopTask(TaskId id) {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    TaskSlot& slot = *tasks_[i];
    if (slot.id != id || slot.stopped) continue;
    slot.stopped = true;
    // Resetting a running task would destroy the frame it is executing in.
    if (!slot.running) slot.task.Reset();
  }
  Lifecycle::CompactTasks(*this);
}

void Component::StopAllTasks() {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    TaskSlot& slot = *tasks_[i];
    if (slot.stopped) continue;
    slot.stopped = true;
    // A task that stops itself (hiding its own object) is dropped once it returns.
    if (!slot.running) slot.task.Reset();
  }
  Lifecycle::CompactTasks(*this);
}

// The stopped flag is tested first, so a task that was already reset is not asked whether it is
// done.
bool Component::TaskRunning(TaskId id) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [id](const auto& s) { return s->id == id && !s->stopped && !s->task.done(); });
}

std::size_t Component::task_count() const {
  return std::count_if(tasks_.begin(), tasks_.end(),
                       [](const auto& s) { return !s->stopped && !s->task.done(); });
}

}  // namespace engine
