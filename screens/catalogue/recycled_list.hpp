#pragma once
// A list that makes entries only for the slots in its scroll view's view plus a margin, and
// reuses them as the list scrolls, the way a phone's list views recycle their rows: the place
// list, the search results, the tourist-information entries and the favourites' strips.
//
// The list is a run of slots along one axis (down a vertical list, rightwards along a row),
// each with the template its entry is made from and where it lies. `Update` (each frame)
// finds the slots within the view plus the margin, gives each an entry, and hands the entry
// to `fill` whenever it is given a slot it did not hold: a new entry from its template, or a
// parked one of the same template. Entries whose slots leave the margin are parked
// (inactive) for reuse. The entries in use are the first children of the container, in slot
// order, parked ones after them, so a scene path to the container's first "GoldCard" names
// the topmost gold card in use.
//
// Entries are placed by the container's GridLayout when it has one (its first cell is the
// first slot in use), else moved along the axis by their slot's start from the template's
// own position.

#include <cstddef>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {
class Component;
class ScrollRect;
}  // namespace engine

namespace screens {

class RecycledList {
 public:
  struct Slot {
    const engine::SceneObject* entry_template = nullptr;  // never null
    float start = 0;   // from the container's top (or left) edge, in its units
    float extent = 0;  // the entry's length along the axis
  };
  // Gives the entry the record of `slot`, at once: the entry is active (a new one too, before
  // its first frame).
  using Fill = std::function<void(engine::SceneObject& entry, std::size_t slot)>;

  // `shown`: where the entries in use are kept, in slot order (the screens' `instancias`).
  explicit RecycledList(std::vector<engine::Ref<engine::SceneObject>>& shown) : shown_(shown) {}

  // New slots under `container`: every entry in use is parked, then the slots in view get
  // theirs at once.
  void Reset(engine::SceneObject& container, engine::Axis axis, std::vector<Slot> slots, Fill fill);
  // No slots: every entry parked.
  void Clear();
  // Entries for the slots in view now; cheap when the view has not moved.
  void Update();

  std::size_t size() const { return slots_.size(); }
  const std::vector<Slot>& slots() const { return slots_; }
  // The slot of shown()[i] is first() + i.
  std::size_t first() const { return first_; }
  engine::SceneObject* container() const { return container_.get(); }
  // The scroll view whose content holds the container; none: every slot is in view.
  engine::ScrollRect* scroll() const;
  // Made entries, in use or parked.
  std::size_t made() const { return made_from_.size(); }

  // Beyond the view, on either side, entries are made for this much of the view's length.
  static constexpr float kMargin = 0.5f;

 private:
  struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const Range&) const = default;
  };
  Range InView() const;
  void Show(Range range);
  void Park(engine::SceneObject& entry);
  void Place(engine::SceneObject& entry, std::size_t slot) const;

  std::vector<engine::Ref<engine::SceneObject>>& shown_;
  engine::Ref<engine::SceneObject> container_;
  engine::Axis axis_ = engine::Axis::kVertical;
  std::vector<Slot> slots_;
  Fill fill_;
  std::size_t first_ = 0;
  bool placed_ = false;  // the entries in use stand for the current slots
  std::map<const engine::SceneObject*, std::vector<engine::Ref<engine::SceneObject>>> parked_;
  std::unordered_map<const engine::SceneObject*, const engine::SceneObject*> made_from_;
};

// The slots of `entries` (each its template and its own length) in `container`: where the
// container's grid puts its cells, down its columns or along its one row; without a grid, one
// after another, each `gap` after the one before, as the stacked cards stand.
std::vector<RecycledList::Slot> SlotsIn(
    const engine::SceneObject& container, engine::Axis axis,
    const std::vector<std::pair<const engine::SceneObject*, float>>& entries, float gap);

}  // namespace screens
