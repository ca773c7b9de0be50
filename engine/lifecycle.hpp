#pragma once
// The life cycle of objects and components, in one place.
//
// Steps of a component, in the order they can happen:
//   OnCreate      once, when its object first becomes active in hierarchy (an object loaded or
//                 built inactive gets it later, when it is activated), even if disabled.
//   OnShow        right after OnCreate if enabled, and each later time the component becomes
//                 shown (enabled and object active in hierarchy).
//   OnFirstFrame  once, in the first first-frame phase that begins after its OnCreate (never
//                 inside the call that created it), and only while shown; so whoever created
//                 the object can set its fields first.
//   OnFrame       every frame while shown, once OnFirstFrame has run.
//   OnFixedStep   every fixed step while shown, once OnFirstFrame has run.
//   OnHide        each time a shown component stops being shown; its tasks are stopped when
//                 its object stops being active in hierarchy.
//   OnDestroy     in the destruction phase of the frame in which Destroy was asked, after
//                 OnHide, only if OnCreate ran. Refs to it read as empty afterwards.
//
// Order rules:
//   - Becoming active walks the subtree parent first (pre-order); on each object the
//     components run in the order they were added, each OnCreate then OnShow.
//   - Becoming inactive walks children first (post-order), so a parent hides after its
//     children; on each object the components run in the order they were added.
//   - Destruction: OnHide children first for the whole subtree, then OnDestroy children
//     first, then the objects are freed.
//   - Per-frame, first-frame and fixed steps walk the scene in draw order (roots in order,
//     parents before children, components in order added), on a snapshot taken when the
//     phase starts: what is created or shown during a phase waits for the next frame.
//   - Each phase keeps its list of components between frames; the lists are made again, from
//     the active objects alone, only after objects or components were added, removed,
//     activated, deactivated or moved. A component whose type has no per-frame or fixed step
//     leaves that phase's list after its first call, so an idle frame costs only what is shown.
//   - Any step may create, activate, deactivate or destroy objects; every call re-checks
//     that its component still exists and is still in the right state.
//   - Tasks resume in the same walk order, each component's in the order they were started.
//   - An exception that escapes a step or a task is caught here and logged.
//   - Destroying the World hides and destroys everything, kept objects included.
//
// The life of one World::Frame(dt):
//   1. Clock: frame count + 1, engine time + dt.
//   2. Input: pointer, wheel, text and key events queued by the shell are delivered.
//   3. First-frame steps of the components still waiting for theirs.
//   4. Per-frame steps.
//   5. Task resumptions: every task whose wait is over runs to its next suspension.
//   6. Fixed steps: dt is added to an accumulator and one fixed step runs per fixed_step
//      (0.02 s) it holds, so a frame runs none, one or several.
//   7. Destruction of everything Destroy was asked for during the frame (repeated until a
//      pass asks for no more).
//   8. Layout: canvases, grids, scroll views and scroll bars place their children, so the
//      shell draws positions that hold for this frame.
// A Frame called from inside a frame is refused (logged), as it would re-enter these phases.

#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace engine {

class Lifecycle {
 public:
  // Brings every component under `root` in line with its active state (create, show, hide).
  static void Refresh(SceneObject& root);
  static void RefreshComponent(Component& component);

  static void RunFirstFrames(World& world);
  static void RunFrames(World& world);
  static void RunTasks(World& world);
  static void RunFixedSteps(World& world, double dt);
  static void FlushDestruction(World& world);
  static void RunLayout(World& world);
  // What World::NextDue answers.
  static double NextDue(const World& world);
  // Drops finished and stopped task slots, unless the component is resuming its tasks.
  static void CompactTasks(Component& component);

  static void MarkDestroyPending(SceneObject& object) { object.destroy_pending_ = true; }
  static void MarkDestroyPending(Component& component) { component.destroy_pending_ = true; }

  // The active part of the scene changed: the phases' lists are made again before the next
  // phase starts.
  static void MarkWalkChanged(World& world);
  // A component of an active object got its first task.
  static void NoteTaskHolder(Component& component);

 private:
  struct Collector;
  static void UpdateLists(World& world);
  static void Collect(Collector& k, SceneObject& object);
  static void RunStep(std::vector<Ref<Component>>& list, void (Component::*step)(),
                      const char* step_name, bool Component::*no_step);
  static void Show(SceneObject& object);
  static void Hide(SceneObject& object);
  static void HideForDestroy(SceneObject& object);
  static void CallDestroy(SceneObject& object);
  static void Free(SceneObject& object);
  static void FreeComponent(Component& component);
  static void Call(Component& c, void (Component::*step)(), const char* step_name);
  static void ResumeTasks(Component& c);
};

}  // namespace engine
