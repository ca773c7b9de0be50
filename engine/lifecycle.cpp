#include "engine/lifecycle.hpp"

#include <algorithm>
#include <exception>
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

// Parent first: a child's OnCreate can rely on its parent's having run.
void Lifecycle::Show(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
  std::vector<Ref<SceneObject>> children;
  for (auto& c : o.children_) children.emplace_back(c.get());
  for (auto& child : children)
    if (child && child->parent_ == &o) Show(*child);
}

// Children first: a parent's OnHide still finds its children as they were.
void Lifecycle::Hide(SceneObject& o) {
  std::vector<Ref<SceneObject>> children;
  for (auto& c : o.children_) children.emplace_back(c.get());
  for (auto& child : children)
    if (child && child->parent_ == &o) Hide(*child);
  for (std::size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
}

namespace {
void Walk(const SceneObject& o, std::vector<Ref<Component>>& out) {
  for (std::size_t i = 0; i < o.component_count(); ++i) out.emplace_back(&o.component(i));
  for (std::size_t i = 0; i < o.child_count(); ++i) Walk(o.child(i), out);
}
}  // namespace

std::vector<Ref<Component>> Lifecycle::Snapshot(const World& world) {
  std::vector<Ref<Component>> out;
  for (auto& r : world.roots_) Walk(*r, out);
  return out;
}

void Lifecycle::RunFirstFrames(World& world) {
  for (auto& ref : Snapshot(world)) {
    Component* c = ref.get();
    if (!c || !c->shown_ || c->first_frame_done_) continue;
    c->first_frame_done_ = true;
    Call(*c, &Component::OnFirstFrame, "OnFirstFrame");
  }
}

void Lifecycle::RunFrames(World& world) {
  for (auto& ref : Snapshot(world)) {
    Component* c = ref.get();
    if (c && c->shown_ && c->first_frame_done_) Call(*c, &Component::OnFrame, "OnFrame");
  }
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
    for (auto& ref : Snapshot(world)) {
      Component* c = ref.get();
      if (c && c->shown_ && c->first_frame_done_) Call(*c, &Component::OnFixedStep, "OnFixedStep");
    }
  }
  if (world.fixed_accumulator_ < 0) world.fixed_accumulator_ = 0;
}

// ---- Tasks ----------------------------------------------------------------------------------

void Lifecycle::RunTasks(World& world) {
  for (auto& ref : Snapshot(world))
    if (Component* c = ref.get(); c && !c->tasks_.empty()) ResumeTasks(*c);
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

namespace {
void LayoutWalk(SceneObject& o) {
  if (!o.active_in_hierarchy()) return;
  if (auto* canvas = o.GetComponent<Canvas>(); canvas && canvas->shown()) canvas->Apply();
  for (auto* grid : o.GetComponents<GridLayout>())
    if (grid->shown()) grid->LayoutNow();
  for (std::size_t i = 0; i < o.child_count(); ++i) LayoutWalk(o.child(i));
  // Scroll views after their content has been laid out.
  for (auto* scroll : o.GetComponents<ScrollRect>())
    if (scroll->shown()) scroll->UpdateBounds();
  for (auto* bar : o.GetComponents<Scrollbar>())
    if (bar->shown()) bar->UpdateHandle();
}
}  // namespace

void Lifecycle::RunLayout(World& world) {
  for (std::size_t i = 0; i < world.roots_.size(); ++i) LayoutWalk(*world.roots_[i]);
}

}  // namespace engine
