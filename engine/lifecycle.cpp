#include "engine/lifecycle.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/input.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/scrollbar.hpp"

namespace engine {

// ---- The frame ------------------------------------------------------------------------------

void World::Frame(double dt) {
  // A step that runs a frame of its own would re-enter the phases it is called from.
  if (in_frame_) {
    Log("World::Frame called from inside a frame; ignored");
    return;
  }
  in_frame_ = true;
  if (dt < 0) dt = 0;
  clock_.frame += 1;
  clock_.time += dt;
  input_->Dispatch();
  Lifecycle::RunFirstFrames(*this);
  Lifecycle::RunFrames(*this);
  Lifecycle::RunTasks(*this);
  Lifecycle::RunFixedSteps(*this, dt);
  Lifecycle::FlushDestruction(*this);
  Lifecycle::RunLayout(*this);
  in_frame_ = false;
}

// ---- Steps ----------------------------------------------------------------------------------

void Lifecycle::Call(Component& c, void (Component::*step)(), const char* step_name) {
  try {
    (c.*step)();
  } catch (const std::exception& e) {
    c.world().Log(std::string(step_name) + " of " + c.object().path() + " failed: " + e.what());
  } catch (...) {
    c.world().Log(std::string(step_name) + " of " + c.object().path() + " failed");
  }
}

// Creation, showing and hiding of one component, from its current state. Every caller goes
// through here, so a step that changes states elsewhere can never make one run twice.
void Lifecycle::RefreshComponent(Component& c) {
  SceneObject& o = c.object();
  if (!c.created_ && o.active_in_hierarchy()) {
    c.created_ = true;
    Call(c, &Component::OnCreate, "OnCreate");
  }
  bool want = c.created_ && c.enabled_ && o.active_in_hierarchy();
  if (want && !c.shown_) {
    c.shown_ = true;
    Call(c, &Component::OnShow, "OnShow");
  } else if (!want && c.shown_) {
    c.shown_ = false;
    Call(c, &Component::OnHide, "OnHide");
  }
  // Tasks live while their object is active in hierarchy; a disabled component keeps them.
  if (!o.active_in_hierarchy() && !c.tasks_.empty()) c.StopAllTasks();
}

void Lifecycle::Refresh(SceneObject& root) {
  if (root.active_in_hierarchy())
    Show(root);
  else
    Hide(root);
}

// Parent first: a child's OnCreate can rely on its parent's having run. A child inactive in
// itself stays as it was, so its subtree is not walked.
void Lifecycle::Show(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
  std::vector<Ref<SceneObject>> children;
  for (auto& c : o.children_)
    if (c->active_self_) children.emplace_back(c.get());
  for (auto& child : children)
    if (child && child->parent_ == &o) Show(*child);
}

// Children first: a parent's OnHide still finds its children as they were. A child inactive in
// itself was hidden already.
void Lifecycle::Hide(SceneObject& o) {
  std::vector<Ref<SceneObject>> children;
  for (auto& c : o.children_)
    if (c->active_self_) children.emplace_back(c.get());
  for (auto& child : children)
    if (child && child->parent_ == &o) Hide(*child);
  for (std::size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
}

// ---- The phases' lists ----------------------------------------------------------------------
//
// Each phase keeps its list between frames. The lists are made again from the active objects
// only when the part of the scene that is active changed, at the start of the next phase, so
// what a phase creates or shows waits for the next one.

void Lifecycle::MarkWalkChanged(World& world) {
  world.walk_dirty_ = true;
}

struct Lifecycle::Collector {
  std::vector<Ref<Component>>& first_frames;
  std::vector<Ref<Component>>& frames;
  std::vector<Ref<Component>>& fixed_steps;
  std::vector<Ref<Component>>& task_holders;
  std::vector<World::LayoutStep>& layout;
  std::size_t index = 0;
  std::size_t visited = 0;
};

void Lifecycle::Collect(Collector& k, SceneObject& o) {
  if (!o.active_self_) return;
  ++k.visited;
  bool canvas_seen = false;
  for (auto& owned : o.components_) {
    Component& c = *owned;
    c.walk_index_ = k.index++;
    if (!c.first_frame_done_) k.first_frames.emplace_back(&c);
    if (!c.no_frame_step_) k.frames.emplace_back(&c);
    if (!c.no_fixed_step_) k.fixed_steps.emplace_back(&c);
    if (!c.tasks_.empty()) {
      c.in_task_holders_ = true;
      k.task_holders.emplace_back(&c);
    }
    if (!canvas_seen && dynamic_cast<Canvas*>(&c)) {
      canvas_seen = true;
      k.layout.push_back({Ref<Component>(&c), World::LayoutKind::kCanvas});
    }
  }
  for (auto& owned : o.components_)
    if (dynamic_cast<GridLayout*>(owned.get()))
      k.layout.push_back({Ref<Component>(owned.get()), World::LayoutKind::kGrid});
  for (auto& child : o.children_) Collect(k, *child);
  // Scroll views after their content has been laid out.
  for (auto& owned : o.components_)
    if (dynamic_cast<ScrollRect*>(owned.get()))
      k.layout.push_back({Ref<Component>(owned.get()), World::LayoutKind::kScroll});
  for (auto& owned : o.components_)
    if (dynamic_cast<Scrollbar*>(owned.get()))
      k.layout.push_back({Ref<Component>(owned.get()), World::LayoutKind::kBar});
}

void Lifecycle::UpdateLists(World& world) {
  if (!world.walk_dirty_) return;
  world.walk_dirty_ = false;
  for (auto& ref : world.task_holders_)
    if (Component* c = ref.get()) c->in_task_holders_ = false;
  world.first_frames_.clear();
  world.frames_.clear();
  world.fixed_steps_.clear();
  world.task_holders_.clear();
  world.layout_steps_.clear();
  world.task_holders_unsorted_ = false;
  Collector k{world.first_frames_, world.frames_, world.fixed_steps_, world.task_holders_,
              world.layout_steps_};
  for (auto& r : world.roots_) Collect(k, *r);
  world.walk_stats_.rebuilds += 1;
  world.walk_stats_.objects_visited = k.visited;
}

void Lifecycle::RunFirstFrames(World& world) {
  UpdateLists(world);
  auto& list = world.first_frames_;
  if (list.empty()) return;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i].get();
    if (!c || !c->shown_ || c->first_frame_done_) continue;
    c->first_frame_done_ = true;
    Call(*c, &Component::OnFirstFrame, "OnFirstFrame");
  }
  // Those still hidden or disabled wait here for a later frame.
  std::erase_if(list, [](const Ref<Component>& r) { return !r || r->first_frame_done_; });
}

// A component whose type has no such step is dropped from the list once it shows that.
void Lifecycle::RunStep(std::vector<Ref<Component>>& list, void (Component::*step)(),
                        const char* step_name, bool Component::*no_step) {
  bool dropped = false;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i].get();
    if (!c) {
      dropped = true;
      continue;
    }
    if (!c->shown_ || !c->first_frame_done_) continue;
    Call(*c, step, step_name);
    dropped = dropped || c->*no_step;
  }
  if (dropped) std::erase_if(list, [&](const Ref<Component>& r) { return !r || (*r).*no_step; });
}

void Lifecycle::RunFrames(World& world) {
  UpdateLists(world);
  RunStep(world.frames_, &Component::OnFrame, "OnFrame", &Component::no_frame_step_);
}

// Fixed steps catch up with engine time; the small tolerance keeps frames of exactly n steps
// from losing one to rounding.
void Lifecycle::RunFixedSteps(World& world, double dt) {
  Clock& clock = world.clock_;
  if (clock.fixed_step <= 0) return;
  world.fixed_accumulator_ += dt;
  while (world.fixed_accumulator_ + 1e-9 >= clock.fixed_step) {
    world.fixed_accumulator_ -= clock.fixed_step;
    clock.fixed_time += clock.fixed_step;
    UpdateLists(world);
    RunStep(world.fixed_steps_, &Component::OnFixedStep, "OnFixedStep", &Component::no_fixed_step_);
  }
  if (world.fixed_accumulator_ < 0) world.fixed_accumulator_ = 0;
}

// ---- Tasks ----------------------------------------------------------------------------------

void Lifecycle::NoteTaskHolder(Component& c) {
  if (c.in_task_holders_ || !c.object_ || !c.object_->active_in_hierarchy()) return;
  World& world = c.world();
  c.in_task_holders_ = true;
  world.task_holders_.emplace_back(&c);
  world.task_holders_unsorted_ = true;
}

// Holders added since the last walk go into walk order; holders added during the pass wait
// for the next frame, as every phase's newcomers do.
void Lifecycle::RunTasks(World& world) {
  UpdateLists(world);
  auto& list = world.task_holders_;
  if (world.task_holders_unsorted_) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) {
                       return (a ? a->walk_index_ : 0) < (b ? b->walk_index_ : 0);
                     });
    world.task_holders_unsorted_ = false;
  }
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = list[i].get(); c && !c->tasks_.empty()) ResumeTasks(*c);
  std::erase_if(list, [](const Ref<Component>& r) {
    if (!r) return true;
    if (!r->tasks_.empty()) return false;
    r->in_task_holders_ = false;
    return true;
  });
}

// Tasks started during this pass already ran to their first suspension, so only the slots
// present when it began are resumed.
void Lifecycle::ResumeTasks(Component& c) {
  const Clock& clock = c.world().clock();
  ++c.resuming_;
  std::size_t count = c.tasks_.size();
  for (std::size_t i = 0; i < count && i < c.tasks_.size(); ++i) {
    Component::TaskSlot& slot = *c.tasks_[i];
    if (slot.stopped || slot.task.done()) continue;
    bool ready = false;
    try {
      ready = slot.task.Ready(clock);
    } catch (...) {
      c.world().Log("task stopped: its wait condition failed");
      slot.stopped = true;
      slot.task.Reset();
      continue;
    }
    if (!ready) continue;
    slot.running = true;
    slot.task.Resume(clock);
    slot.running = false;
    Component::TaskSlot& same = *c.tasks_[i];  // the vector may have grown meanwhile
    if (!same.task.error().empty()) c.world().Log("task stopped: " + same.task.error());
    if (same.stopped || same.task.done()) {
      same.stopped = true;
      same.task.Reset();
    }
  }
  --c.resuming_;
  CompactTasks(c);
}

void Lifecycle::CompactTasks(Component& c) {
  if (c.resuming_ > 0) return;
  std::erase_if(c.tasks_,
                [](const auto& s) { return !s->running && (s->stopped || s->task.done()); });
}

double Lifecycle::NextDue(const World& world) {
  if (world.walk_dirty_ || !world.doomed_objects_.empty() || !world.doomed_components_.empty())
    return 0;
  for (const auto& ref : world.first_frames_)
    if (const Component* c = ref.get(); c && c->shown_ && !c->first_frame_done_) return 0;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& ref : world.task_holders_) {
    const Component* c = ref.get();
    if (c == nullptr) continue;
    for (const auto& slot : c->tasks_) {
      if (slot->stopped || slot->task.done()) continue;
      try {
        due = std::min(due, slot->task.DueIn(world.clock_));
      } catch (...) {
        return 0;  // the next frame's resumption reports the failing condition
      }
    }
  }
  const double now = world.clock_.time;
  for (const auto* list : {&world.frames_, &world.fixed_steps_})
    for (const auto& ref : *list)
      if (const Component* c = ref.get(); c && c->shown_ && c->first_frame_done_)
        due = std::min(due, std::max(0.0, c->NextDueTime() - now));
  return due;
}

// ---- Destruction ----------------------------------------------------------------------------

void Lifecycle::HideForDestroy(SceneObject& o) {
  for (std::size_t i = 0; i < o.children_.size(); ++i) HideForDestroy(*o.children_[i]);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.shown_) {
      c.shown_ = false;
      Call(c, &Component::OnHide, "OnHide");
    }
    c.StopAllTasks();
  }
}

void Lifecycle::CallDestroy(SceneObject& o) {
  for (std::size_t i = 0; i < o.children_.size(); ++i) CallDestroy(*o.children_[i]);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.created_) {
      c.created_ = false;  // OnDestroy runs once even if the object is visited again
      Call(c, &Component::OnDestroy, "OnDestroy");
    }
  }
}

void Lifecycle::Free(SceneObject& o) {
  World& w = o.world();
  auto& list = o.parent_ ? o.parent_->children_ : w.roots_;
  auto it = std::find_if(list.begin(), list.end(), [&o](auto& p) { return p.get() == &o; });
  if (it == list.end()) return;  // not in the scene: its builder owns it
  std::unique_ptr<SceneObject> doomed = std::move(*it);
  list.erase(it);
}

void Lifecycle::FreeComponent(Component& c) {
  if (c.shown_) {
    c.shown_ = false;
    Call(c, &Component::OnHide, "OnHide");
  }
  c.StopAllTasks();
  if (c.created_) {
    c.created_ = false;
    Call(c, &Component::OnDestroy, "OnDestroy");
  }
  auto& list = c.object().components_;
  auto it = std::find_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
  }
}

void Lifecycle::FlushDestruction(World& world) {
  while (!world.doomed_objects_.empty() || !world.doomed_components_.empty()) {
    MarkWalkChanged(world);
    auto components = std::move(world.doomed_components_);
    auto objects = std::move(world.doomed_objects_);
    world.doomed_components_.clear();
    world.doomed_objects_.clear();
    for (auto& ref : components)
      if (Component* c = ref.get()) FreeComponent(*c);
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) HideForDestroy(*o);
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) CallDestroy(*o);
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) Free(*o);
  }
}

// ---- Layout ---------------------------------------------------------------------------------

void Lifecycle::RunLayout(World& world) {
  UpdateLists(world);
  for (const World::LayoutStep& step : world.layout_steps_) {
    Component* c = step.component.get();
    if (!c || !c->shown()) continue;
    switch (step.kind) {
      case World::LayoutKind::kCanvas:
        static_cast<Canvas*>(c)->Apply();
        break;
      case World::LayoutKind::kGrid:
        static_cast<GridLayout*>(c)->LayoutNow();
        break;
      case World::LayoutKind::kScroll:
        static_cast<ScrollRect*>(c)->UpdateBounds();
        break;
      case World::LayoutKind::kBar:
        static_cast<Scrollbar*>(c)->UpdateHandle();
        break;
    }
  }
}

}  // namespace engine
