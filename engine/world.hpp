#pragma once
// The world: the scene's root objects, the clock, input, and the frame that drives them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.hpp"
#include "engine/math.hpp"
#include "engine/scene.hpp"
#include "engine/texture.hpp"

namespace engine {

class Component;
class Input;

// Result of the app's picture loader: a texture, or why there is none.
struct PictureResult {
  std::shared_ptr<Texture> texture;
  std::string error;
};
using PictureLoader = std::function<PictureResult(std::string_view asset_path)>;
using LogSink = std::function<void(std::string_view line)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active object at the end of `parent`'s children (nullptr: a new root).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; the object's whole subtree goes with it.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);  // not for the RectTransform
  // Marks every root not kept across scenes for destruction.
  void UnloadScene();

  std::size_t root_count() const { return roots_.size(); }
  SceneObject& root(std::size_t index) const { return *roots_[index]; }
  SceneObject* Find(std::string_view path) const;  // "Canvas/Home/Title" from the roots

  // One frame; the order of its phases is in engine/lifecycle.hpp.
  void Frame(double dt);
  const Clock& clock() const { return clock_; }
  double time() const { return clock_.time; }
  std::uint64_t frame_count() const { return clock_.frame; }
  void SetTime(double time) { clock_.time = time; }
  void SetFixedStep(double seconds) { clock_.fixed_step = seconds; }
  // Engine seconds from now until the next frame has work that time alone brings: 0 when the
  // next frame has some anyway (objects to start or destroy, tasks resuming, ready conditions),
  // else the nearest task deadline or component timer (Component::NextDueTime); infinity when
  // only something from outside (input, a worker's hand-back) can bring work.
  double NextDue() const;
  // Engine time at which the `n`th fixed step from now runs (n >= 1).
  double TimeOfFixedStep(int n) const {
    return clock_.time + n * clock_.fixed_step - fixed_accumulator_;
  }

  Input& input() { return *input_; }
  const Input& input() const { return *input_; }
  // Logical screen size in pixels; root objects are laid out against it.
  Vec2 screen_size() const { return screen_size_; }
  void SetScreenSize(Vec2 size);

  // Default sink writes to stderr.
  void SetLogSink(LogSink sink);
  void Log(std::string_view line) const;
  void SetPictureLoader(PictureLoader loader) { picture_loader_ = std::move(loader); }
  const PictureLoader& picture_loader() const { return picture_loader_; }

  // Builds an object outside the scene (no life-cycle steps until attached with Attach).
  std::unique_ptr<SceneObject> CreateDetached(std::string name);
  SceneObject& Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);

  // How often the phases' lists were rebuilt, and how many objects the last rebuild visited.
  struct WalkStats {
    std::uint64_t rebuilds = 0;
    std::size_t objects_visited = 0;
  };
  const WalkStats& walk_stats() const { return walk_stats_; }

 private:
  friend class Lifecycle;
  friend class SceneObject;

  Clock clock_;
  double fixed_accumulator_ = 0;
  bool in_frame_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Ref<SceneObject>> doomed_objects_;
  std::vector<Ref<Component>> doomed_components_;
  // The phases' lists, kept between frames (see engine/lifecycle.hpp).
  enum class LayoutKind : std::uint8_t { kCanvas, kGrid, kScroll, kBar };
  struct LayoutStep {
    Ref<Component> component;
    LayoutKind kind;
  };
  bool walk_dirty_ = true;
  std::vector<Ref<Component>> first_frames_;
  std::vector<Ref<Component>> frames_;
  std::vector<Ref<Component>> fixed_steps_;
  std::vector<Ref<Component>> task_holders_;
  bool task_holders_unsorted_ = false;
  std::vector<LayoutStep> layout_steps_;
  WalkStats walk_stats_;
  std::unique_ptr<Input> input_;
  Vec2 screen_size_{1080, 1920};
  LogSink log_;
  PictureLoader picture_loader_;
};

}  // namespace engine
