#pragma once
// Probe components for the engine tests: each step appends "label:step" to one shared list,
// so a case compares the whole sequence with the one it expects.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/world.hpp"

namespace engine_test {

using Steps = std::vector<std::string>;

// The list the probes write to; each fixture points it at its own.
inline Steps*& StepLog() {
  static Steps* log = nullptr;
  return log;
}

inline void Record(const std::string& entry) {
  if (StepLog()) StepLog()->push_back(entry);
}

class Probe : public engine::Component {
 public:
  std::string label = "?";
  int number = 0;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Probe> peer;
  engine::Ref<engine::Graphic> graphic;
  std::vector<engine::Ref<engine::SceneObject>> targets;
  bool frames = false;  // also record per-frame and fixed steps

  PASEO_COMPONENT(Probe, PASEO_FIELD(label), PASEO_FIELD(number), PASEO_FIELD(target),
                  PASEO_FIELD(peer), PASEO_FIELD(graphic), PASEO_FIELD(targets),
                  PASEO_FIELD(frames))

 protected:
  void OnCreate() override { Record(label + ":create"); }
  void OnShow() override { Record(label + ":show"); }
  void OnHide() override { Record(label + ":hide"); }
  void OnFirstFrame() override { Record(label + ":first"); }
  void OnFrame() override {
    if (frames) Record(label + ":frame");
  }
  void OnFixedStep() override {
    if (frames) Record(label + ":fixed");
  }
  void OnDestroy() override { Record(label + ":destroy"); }
};

// A fixture with a world and a step list the probes write to.
class EngineTest {
 protected:
  EngineTest() {
    StepLog() = &steps;
    world.SetLogSink([this](std::string_view line) { log.emplace_back(line); });
  }
  ~EngineTest() { StepLog() = nullptr; }

  // An object named `label` with a probe of that label, not yet in the scene.
  std::unique_ptr<engine::SceneObject> Detached(const std::string& label, bool frames = false,
                                                bool active = true) {
    auto o = world.CreateDetached(label);
    Probe& p = o->AddComponent<Probe>();
    p.label = label;
    p.frames = frames;
    o->SetActive(active);
    return o;
  }
  // The same, attached under `parent` (nullptr: a root); its life cycle starts here.
  engine::SceneObject& Make(const std::string& label, engine::SceneObject* parent = nullptr,
                            bool frames = false, bool active = true) {
    return world.Attach(Detached(label, frames, active), parent);
  }
  static Probe& ProbeOf(engine::SceneObject& o) { return *o.GetComponent<Probe>(); }

  // Returns what was recorded since the last call.
  Steps Take() { return std::exchange(steps, {}); }

  Steps steps;
  std::vector<std::string> log;
  engine::World world;
};

}  // namespace engine_test
