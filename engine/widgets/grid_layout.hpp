#pragma once

#include <array>
#include <string_view>

#include "engine/component.hpp"
#include "engine/widgets/text.hpp"

namespace engine {

enum class GridConstraint { kFlexible, kFixedColumnCount, kFixedRowCount };
inline constexpr std::array<std::string_view, 3> kGridConstraintNames = {
    "Flexible", "FixedColumnCount", "FixedRowCount"};

// Places its active children in cells, row by row from the top-left; children that are
// being destroyed take no cell. Runs in the frame's layout phase and when shown. The cells
// before `firstCell` stay empty: a list that makes entries only for what is in view (a
// recycled list) has its first entry laid out where that entry's cell is.
class GridLayout : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  float paddingLeft = 0;
  float paddingRight = 0;
  float paddingTop = 0;
  float paddingBottom = 0;
  GridConstraint constraint = GridConstraint::kFlexible;
  int constraintCount = 2;
  Alignment childAlignment = Alignment::kUpperLeft;
  int firstCell = 0;  // set by code, not by layouts

  void LayoutNow();
  // Rows and columns the children take with the current rectangle.
  int columns() const;
  int rows() const;

  PASEO_COMPONENT(GridLayout, PASEO_FIELD(cellSize), PASEO_FIELD(spacing), PASEO_FIELD(paddingLeft),
                  PASEO_FIELD(paddingRight), PASEO_FIELD(paddingTop), PASEO_FIELD(paddingBottom),
                  PASEO_FIELD_AS("constraint", constraint, kGridConstraintNames),
                  PASEO_FIELD(constraintCount),
                  PASEO_FIELD_AS("childAlignment", childAlignment, kAlignmentNames))

 protected:
  void OnShow() override { LayoutNow(); }

 private:
  // The cells laid out: the empty ones before `firstCell`, then one per active child.
  int CellCount() const;
};

}  // namespace engine
