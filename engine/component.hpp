#pragma once
// Base of every component. The steps are called by the life cycle (engine/lifecycle.hpp),
// never by app code; override the ones you need.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/fields.hpp"
#include "engine/ref.hpp"
#include "engine/task.hpp"

namespace engine {

class RectTransform;
class SceneObject;
class World;

class Component : public Referable {
 public:
  Component();
  ~Component() override;

  SceneObject& object() const { return *object_; }
  bool attached() const { return object_ != nullptr; }
  World& world() const;
  RectTransform& rect() const;  // the RectTransform of this component's object

  // A disabled component gets no show, first-frame, per-frame or fixed steps.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool created() const { return created_; }
  bool shown() const { return shown_; }  // OnShow ran and OnHide has not run since
  bool destroy_pending() const { return destroy_pending_; }

  template <class T>
  T* GetComponent() const;

  // Runs the task now up to its first suspension and keeps it, to be resumed in later frames.
  // On an object that is not active in hierarchy the task is dropped unrun; returns 0 then,
  // and also when the task finished within this call.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();
  bool TaskRunning(TaskId id) const;
  std::size_t task_count() const;

  virtual const ComponentType& component_type() const = 0;

  // Engine time at which a per-frame or fixed step of this shown component next does timed
  // work of its own (a timer counted in steps); infinity when it only answers to what others
  // change. A loop that rests between frames wakes for it.
  virtual double NextDueTime() const;

 protected:
  // When the object first becomes active in hierarchy (even if the component is disabled).
  virtual void OnCreate() {}
  // Each time the component becomes shown: enabled and object active in hierarchy.
  virtual void OnShow() {}
  virtual void OnHide() {}
  // Once, in the frame after creation at the earliest, before the first OnFrame.
  virtual void OnFirstFrame() {}
  virtual void OnFrame() { no_frame_step_ = true; }
  virtual void OnFixedStep() { no_fixed_step_ = true; }
  // At the end of the frame in which Destroy was asked, if OnCreate ran.
  virtual void OnDestroy() {}

 private:
  friend class Lifecycle;
  friend class SceneObject;
  struct TaskSlot {
    TaskId id = 0;
    Task task;
    bool running = false;  // inside its own resumption
    bool stopped = false;  // asked to stop while running; dropped when it returns
  };

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool shown_ = false;
  bool first_frame_done_ = false;
  bool destroy_pending_ = false;
  // Set by the base OnFrame / OnFixedStep: the type has no such step, so its phase drops it.
  bool no_frame_step_ = false;
  bool no_fixed_step_ = false;
  bool in_task_holders_ = false;
  std::size_t walk_index_ = 0;  // position in the last walk, for the order of task holders
  int resuming_ = 0;            // inside ResumeTasks: slots are not erased meanwhile
  std::vector<std::unique_ptr<TaskSlot>> tasks_;
};

}  // namespace engine

#include "engine/scene.hpp"

template <class T>
T* engine::Component::GetComponent() const {
  return object_->GetComponent<T>();
}
