/*
 * Derives a grid from the number of cells, the constraint and the room inside the padding, then
 * moves the children into it. Columns and rows are computed afresh on each call, and the empty
 * cells before the first child count towards both.
 */
#include "engine/widgets/grid_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

namespace {
// Tests the child's own flag, so a grid under an inactive parent still counts its children.
bool TakesCell(const SceneObject& child) {
  return child.active_self() && !child.destroy_pending();
}
// Fraction of the free space left before the block: 0 start, 0.5 centre, 1 end.
float AlignX(Alignment a) {
  // Reads the value as row * 3 + column: 5 gives 1 here and 0.5 in AlignY.
  return static_cast<float>(static_cast<int>(a) % 3) / 2.f;
}
float AlignY(Alignment a) {
  return static_cast<float>(static_cast<int>(a) / 3) / 2.f;
}
}  // namespace

int GridLayout::CellCount() const {
  int n = std::max(0, firstCell);
  for (std::size_t i = 0; i < object().child_count(); ++i)
    if (TakesCell(object().child(i))) ++n;
  return n;
}

int GridLayout::columns() const {
  int n = CellCount();
  int count = std::max(1, constraintCount);
  int cols;
  if (constraint == GridConstraint::kFixedColumnCount) {
    cols = count;
  } else if (constraint == GridConstraint::kFixedRowCount) {
    // Rounds up: 7 cells in 3 rows need 3 columns.
    cols = (n + count - 1) / count;
  } else {
    float avail = rect().size().x - paddingLeft - paddingRight;
    float step = cellSize.x + spacing.x;
    // The last column has no gap after it, so one spacing is added: 320 wide with cells of 100 and
    // spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a column that just
    // fits.
    cols = step > 0 ? static_cast<int>(std::floor((avail + spacing.x + 0.001f) / step)) : 1;
  }
  // At least 1, since rows() and LayoutNow divide by it; max(1, n) keeps the bounds in order when
  // there are no cells.
  return std::clamp(cols, 1, std::max(1, n));
}

int GridLayout::rows() const {
  int n = CellCount();
  int cols = columns();
  return n == 0 ? 0 : (n + cols - 1) / cols;
}

void GridLayout::LayoutNow() {
  int cols = columns();
  int row_count = rows();
  Rect r = rect().LocalRect();
  float block_w = cols * cellSize.x + (cols - 1) * spacing.x;
  float block_h = row_count * cellSize.y + std::max(0, row_count - 1) * spacing.y;
  float free_w = r.width - paddingLeft - paddingRight - block_w;
  float free_h = r.height - paddingTop - paddingBottom - block_h;
  float left = r.x + paddingLeft + free_w * AlignX(childAlignment);
  float top = r.top() - paddingTop - free_h * AlignY(childAlignment);
  int i = std::max(0, firstCell);
  for (std::size_t k = 0; k < object().child_count(); ++k) {
    SceneObject& child = object().child(k);
    if (!TakesCell(child)) continue;
    int col = i % cols, row = i / cols;
    ++i;
    RectTransform& cr = child.rect();
    cr.anchorMin = {0, 1};
    cr.anchorMax = {0, 1};
    cr.sizeDelta = cellSize;
    float x = left + col * (cellSize.x + spacing.x);
    float y_top = top - row * (cellSize.y + spacing.y);
    // The position is that of the pivot, so it is offset from the cell's top-left corner by the
    // pivot's share of the scaled size: pivot 0.5, width 100 and scale 1 add 50 to x.
    cr.SetLocalPosition({x + cr.pivot.x * cellSize.x * cr.localScale.x,
                         y_top - (1 - cr.pivot.y) * cellSize.y * cr.localScale.y, cr.localZ});
  }
}

}  // namespace engine
