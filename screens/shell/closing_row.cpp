/*
 * Works on a copy of the layout rather than on live positions. ApplyRows records the children on
 * first use, restores them, measures the rows that are fully hidden, then lifts the top-anchored
 * children below by the sum of the steps. Visibility is read live while geometry comes from the
 * record, so repeated calls do not accumulate.
 */
#include "screens/shell/closing_row.hpp"

#include <algorithm>
#include <limits>

#include "engine/widgets/rect_transform.hpp"

namespace screens {

// Runs once per object, so one ClosingRow serves one container; a child added later has no place
// here and neither moves nor keeps a row open.
void ClosingRow::Take(engine::SceneObject& container) {
  taken_ = true;
  height_ = container.rect().size().y;
  for (std::size_t i = 0; i < container.child_count(); ++i) {
    engine::SceneObject& child = container.child(i);
    const engine::RectTransform& r = child.rect();
    const float height = r.size().y;
    // The anchored position marks the pivot, so the top edge is worked out from it: y -100, pivot
    // 0.5 and height 40 give a top of -80 and hence a bottom of -120.
    places_.push_back({engine::Ref<engine::SceneObject>(child), r.anchoredPosition,
                       r.anchoredPosition.y + (1 - r.pivot.y) * height, height,
                       r.anchorMin.y == 1 && r.anchorMax.y == 1});
  }
}

// Only the vertical places are the rows' own: a row's buttons may be spread sideways by others.
void ClosingRow::PutBack(engine::SceneObject& container) const {
  for (const Place& p : places_)
    if (p.child) p.child->rect().anchoredPosition.y = p.position.y;
  if (container_ == Container::kShrinksToItsView)
    container.rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, height_);
}

bool ClosingRow::Closes(Row row, Closed& closed) const {
  auto in_row = [&](const Place& p) {
    return std::find(row.begin(), row.end(), p.child.get()) != row.end();
  };
  float top = std::numeric_limits<float>::lowest();
  float bottom = std::numeric_limits<float>::max();
  for (const Place& p : places_) {
    if (!p.child || !in_row(p)) continue;
    if (p.child->active_self()) return false;
    top = std::max(top, p.top);
    bottom = std::min(bottom, p.top - p.height);
  }
  // The bounds start crossed, so a row with no recorded child is still crossed here and does not
  // close.
  if (top < bottom) return false;
  closed = {bottom, 0, false, 0};
  for (const Place& p : places_) {
    if (!p.child || !p.top_anchored || in_row(p) || !p.child->active_self()) continue;
    const float p_bottom = p.top - p.height;
    if (p.top <= bottom || p_bottom >= top) continue;      // above or below the row
    if (p.top <= top && p_bottom >= bottom) return false;  // something else standing on it
    // Beside it and reaching past it: the row closes within its column.
    if (!closed.in_column || p_bottom < closed.column_bottom) closed.column_bottom = p_bottom;
    closed.in_column = true;
  }
  // The row's top down to the next row's top, as laid out; the last row gives its own height.
  float next_top = bottom;
  // Hidden children count too, and the gap closes with the row: top -80, bottom -120 and a next
  // top of -130 give a step of 50.
  bool below = false;
  for (const Place& p : places_) {
    if (!p.child || !p.top_anchored || p.top > bottom) continue;
    if (closed.in_column && p.top <= closed.column_bottom) continue;
    if (!below || p.top > next_top) next_top = p.top;
    below = true;
  }
  closed.step = top - next_top;
  return true;
}

float ClosingRow::ApplyRows(std::initializer_list<Row> rows) {
  engine::SceneObject* parent = nullptr;
  for (const Row& row : rows)
    for (engine::SceneObject* o : row)
      if (o && !parent) parent = o->parent();
  if (!parent) return 0;
  if (!taken_) Take(*parent);
  PutBack(*parent);

  std::vector<Closed> closed;
  for (const Row& row : rows) {
    Closed c;
    if (Closes(row, c)) closed.push_back(c);
  }
  for (const Place& p : places_) {
    if (!p.child || !p.top_anchored) continue;
    float step = 0;
    // Tests use the recorded top, so the order of rows is irrelevant: a child below two rows with
    // steps 50 and 40 rises 90.
    for (const Closed& c : closed)
      if (p.top <= c.bottom && (!c.in_column || p.top > c.column_bottom)) step += c.step;
    p.child->rect().anchoredPosition.y += step;
  }
  float taken = 0;
  for (const Closed& c : closed)
    if (!c.in_column) taken += c.step;
  if (container_ != Container::kShrinksToItsView) return taken;
  // A 1000-high content in a 900-high view gives up at most 100, even if its rows close by 150.
  if (const engine::SceneObject* view = parent->parent())
    taken = std::clamp(height_ - view->rect().size().y, 0.0f, taken);
  parent->rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, height_ - taken);
  return taken;
}

}  // namespace screens
