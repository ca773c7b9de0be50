/*
 * Keeps a small set of entries moving over a long run of slots. `Reset` stores the slots and
 * `Update` asks `InView` which of them are wanted; when that range differs from the one in use, or
 * the slots are new, `Show` hands out entries. It takes them from those just freed, then from the
 * parked ones, and makes new ones last. Both stores go by template, with `made_from_` remembering
 * which template each entry came from. `SlotsIn` works out the slot positions that `InView`
 * searches, and these must agree with where the grid or `Place` puts the entries.
 */
#include "screens/catalogue/recycled_list.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

bool Vertical(engine::Axis axis) {
  return axis == engine::Axis::kVertical;
}

}  // namespace

// Walks up from the container itself. A scroll view counts only when its content is the container
// or holds it, so one that merely lies above it, with other content, is passed over.
engine::ScrollRect* RecycledList::scroll() const {
  if (!container_) return nullptr;
  const engine::SceneObject& container = *container_;
  for (const engine::SceneObject* o = &container; o; o = o->parent())
    if (auto* scroll = o->GetComponent<engine::ScrollRect>())
      if (scroll->content && (&scroll->content->object() == &container ||
                              scroll->content->object().IsAncestorOf(container)))
        return scroll;
  return nullptr;
}

void RecycledList::Reset(engine::SceneObject& container, engine::Axis axis, std::vector<Slot> slots,
                         Fill fill) {
  if (container_.get() != &container) {
    Clear();
    container_ = &container;
  }
  axis_ = axis;
  slots_ = std::move(slots);
  fill_ = std::move(fill);
  // Marks the entries in use as belonging to the old slots, so `Update` fills them again even when
  // the range comes out the same. The slots and `fill_` must be in place before it, as `Update`
  // uses them at once.
  placed_ = false;
  Update();
}

// Keeps the container and the parked entries, so a later `Reset` on the same container can reuse
// them.
void RecycledList::Clear() {
  for (auto& entry : shown_)
    if (entry) Park(*entry);
  shown_.clear();
  slots_.clear();
  first_ = 0;
  placed_ = false;
}

void RecycledList::Update() {
  if (!container_) return;
  const Range range = InView();
  if (placed_ && range == Range{first_, first_ + shown_.size()}) return;
  Show(range);
}

RecycledList::Range RecycledList::InView() const {
  if (slots_.empty()) return {};
  const engine::ScrollRect* scroll = this->scroll();
  // With nothing to scroll there is no view to measure, so every slot gets an entry.
  if (!scroll) return {0, slots_.size()};
  // The view, as distances from the container's leading edge (top, or left).
  const engine::RectTransform& box = container_->rect();
  const engine::Rect view = scroll->ViewportRect().WorldRect();
  // Taking the view's corners into the container's own space puts them in the units of the slots,
  // whatever the scale between the two.
  const engine::Vec2 a = box.WorldToLocal({view.x, view.y});
  const engine::Vec2 b = box.WorldToLocal({view.right(), view.top()});
  const engine::Rect local = box.LocalRect();
  float from, to;
  if (Vertical(axis_)) {
    // Local y grows upwards while slots are measured downwards from the top, so the larger y gives
    // the nearer edge.
    from = local.top() - std::max(a.y, b.y);
    to = local.top() - std::min(a.y, b.y);
  } else {
    from = std::min(a.x, b.x) - local.x;
    to = std::max(a.x, b.x) - local.x;
  }
  // A view from 1000 to 1800 has a margin of 400 and covers 600 to 2200. With slots of 100 and no
  // gap, slot 5 ends at 600 and is left out, and slot 21 starts at 2100 and is the last in: the
  // range is 6 to 22, end excluded.
  const float margin = (to - from) * kMargin;
  from -= margin;
  to += margin;
  // Slots lie in order: the first whose end passes `from`, up to the first that starts at `to`.
  auto begin = std::partition_point(slots_.begin(), slots_.end(),
                                    [from](const Slot& s) { return s.start + s.extent <= from; });
  // Searching on from `begin` keeps the end from falling before the start. Cells on one grid line
  // share start and extent, so a line enters or leaves whole and the range starts at a line's
  // first cell.
  auto end =
      std::partition_point(begin, slots_.end(), [to](const Slot& s) { return s.start < to; });
  return {static_cast<std::size_t>(begin - slots_.begin()),
          static_cast<std::size_t>(end - slots_.begin())};
}

void RecycledList::Show(Range range) {
  engine::SceneObject& container = *container_;
  // Entries keep their slot when it stays in view (unless the slots were replaced); the others
  // go to the slots that came into view, kept active when their template fits, else parked.
  std::vector<engine::Ref<engine::SceneObject>> kept(range.end - range.first);
  std::map<const engine::SceneObject*, std::vector<engine::Ref<engine::SceneObject>>> freed;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (!shown_[i]) continue;
    const std::size_t slot = first_ + i;
    // Going from slots 0–9 to 3–12, the entries of 3–9 stay as they are and are not filled again;
    // those of 0–2 are freed for 10–12.
    if (placed_ && slot >= range.first && slot < range.end)
      kept[slot - range.first] = shown_[i];
    else
      freed[made_from_[shown_[i].get()]].push_back(shown_[i]);
  }
  for (std::size_t slot = range.first; slot < range.end; ++slot) {
    engine::Ref<engine::SceneObject>& entry = kept[slot - range.first];
    if (entry) continue;
    const Slot& s = slots_[slot];
    if (!s.entry_template) continue;
    auto& active = freed[s.entry_template];
    auto& pool = parked_[s.entry_template];
    // References whose entry no longer exists are dropped first, so the one taken from the back
    // can be used.
    std::erase_if(pool, [](const engine::Ref<engine::SceneObject>& e) { return !e; });
    if (!active.empty()) {
      entry = active.back();
      active.pop_back();
    } else if (!pool.empty()) {
      entry = pool.back();
      pool.pop_back();
      entry->SetActive(true);
    } else {
      // Filled once shown, so it is drawn in this frame rather than at its first.
      entry = &MakeEntry(*s.entry_template, container, {});
      // `Park` and the freeing above look the template up here; an entry not recorded could not go
      // back to its own pool.
      made_from_[entry.get()] = s.entry_template;
    }
    Place(*entry, slot);
    fill_(*entry, slot);
  }
  // Only what no slot has taken is parked, so an entry that moves to another slot is never
  // switched off and on between.
  for (auto& [entry_template, entries] : freed)
    for (auto& entry : entries) Park(*entry);
  // In slot order at the head of the container's children, the parked ones after them.
  shown_.clear();
  // The size of `shown_` is the next free place at the head, and an entry already standing there
  // is not moved.
  for (auto& entry : kept) {
    if (!entry) continue;
    if (entry->sibling_index() != shown_.size()) entry->SetSiblingIndex(shown_.size());
    shown_.push_back(entry);
  }
  first_ = range.first;
  placed_ = true;
  if (auto* grid = container.GetComponent<engine::GridLayout>()) {
    // The container's first child now stands for slot `first_`, so the grid has to start counting
    // its cells there.
    grid->firstCell = static_cast<int>(first_);
    grid->LayoutNow();
  }
}

void RecycledList::Park(engine::SceneObject& entry) {
  entry.SetActive(false);
  // Last among its siblings, so the entries in use keep the head of the children.
  entry.SetSiblingIndex(entry.parent() ? entry.parent()->child_count() - 1 : 0);
  auto& pool = parked_[made_from_[&entry]];
  std::erase_if(pool, [](const engine::Ref<engine::SceneObject>& e) { return !e; });
  pool.emplace_back(entry);
}

// With a grid the position is the grid's to set. Otherwise a template at y -20 and a slot starting
// at 300 give y -320.
void RecycledList::Place(engine::SceneObject& entry, std::size_t slot) const {
  if (container_->GetComponent<engine::GridLayout>()) return;
  const Slot& s = slots_[slot];
  engine::RectTransform& r = entry.rect();
  const engine::Vec2 origin = s.entry_template->rect().anchoredPosition;
  if (Vertical(axis_))
    r.anchoredPosition = {origin.x, origin.y - s.start};
  else
    r.anchoredPosition = {origin.x + s.start, origin.y};
}

namespace {

// Lengths of 200 and 150 with a gap of 10 start at 0 and 210, and a third entry would start at
// 370.
std::vector<RecycledList::Slot> StackedSlots(
    const std::vector<std::pair<const engine::SceneObject*, float>>& entries, float gap) {
  std::vector<RecycledList::Slot> slots;
  slots.reserve(entries.size());
  float start = 0;
  for (const auto& [entry_template, length] : entries) {
    slots.push_back({entry_template, start, length});
    start += length + gap;
  }
  return slots;
}

// The grid fills row by row, so only a grid of fixed columns down, or of one fixed row along,
// puts entry i on line i / lines.
std::vector<RecycledList::Slot> GridSlots(
    const engine::GridLayout& grid, engine::Axis axis,
    const std::vector<std::pair<const engine::SceneObject*, float>>& entries) {
  assert(Vertical(axis) ? grid.constraint == engine::GridConstraint::kFixedColumnCount
                        : grid.constraint == engine::GridConstraint::kFixedRowCount &&
                              grid.constraintCount == 1);
  // At least one line, as the index is divided by it below.
  const int lines = std::max(1, grid.constraintCount);  // columns down, rows along
  const float pad = Vertical(axis) ? grid.paddingTop : grid.paddingLeft;
  const float cell = Vertical(axis) ? grid.cellSize.y : grid.cellSize.x;
  const float step = cell + (Vertical(axis) ? grid.spacing.y : grid.spacing.x);
  std::vector<RecycledList::Slot> slots;
  slots.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    slots.push_back({entries[i].first, pad + static_cast<float>(i / lines) * step, cell});
  return slots;
}

}  // namespace

// `gap` counts only without a grid, which brings its own spacing.
std::vector<RecycledList::Slot> SlotsIn(
    const engine::SceneObject& container, engine::Axis axis,
    const std::vector<std::pair<const engine::SceneObject*, float>>& entries, float gap) {
  if (const auto* grid = container.GetComponent<engine::GridLayout>())
    return GridSlots(*grid, axis, entries);
  return StackedSlots(entries, gap);
}

}  // namespace screens
