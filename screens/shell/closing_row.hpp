#pragma once
// Rows of a container's children that take no room while everything standing on them is
// hidden: the children laid out below a row move up by its step (from its top to the top of
// the next row down) and, when asked, the container loses as much height.
//
//   ClosingRow phone_row_;
//   ...
//   telefonos->object().SetActive(has_phone);
//   CallIcon->SetActive(has_phone);
//   phone_row_.Apply({&telefonos->object(), CallIcon.get()});
//
// The layout's places are taken at the first call; every call first puts each child back at
// its place, so a container filled again for other content (a reused card) is right whichever
// way the rows went before. Several rows of one container are closed together by one call
// (ApplyRows), since each call starts again from the layout.

#include <initializer_list>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"

namespace screens {

class ClosingRow {
 public:
  // kShrinksToItsView: a scroll view's content loses the rows' height, but stays at least as
  // tall as the view, so what is anchored to its bottom stays on the view's bottom.
  enum class Container { kKeepsHeight, kShrinksToItsView };
  using Row = std::initializer_list<engine::SceneObject*>;
  explicit ClosingRow(Container container = Container::kKeepsHeight) : container_(container) {}

  // `row`: the objects that make the row (null ones are skipped), children of one container.
  // Every child laid out within the row's height stands on it and keeps it open while shown.
  // A shown child beside it reaching past it (a photo beside several lines) does not; the row
  // then closes within its column only: what is laid out below that child stays.
  // Only children anchored to the container's top edge count and move. Returns the height
  // the container loses, 0 when something on the row is shown.
  float Apply(Row row) { return ApplyRows({row}); }
  // Every row of the container that can close, as laid out; returns the height the container
  // loses in all (the rows' height, or less where the view stops it).
  float ApplyRows(std::initializer_list<Row> rows);

 private:
  struct Place {
    engine::Ref<engine::SceneObject> child;
    engine::Vec2 position;
    float top;  // its top edge, measured from the container's top (0 or below)
    float height;
    bool top_anchored;
  };
  struct Closed {
    float bottom;  // children whose top is at or below it move
    float step;
    bool in_column;  // beside a shown child: only what stands above that child's bottom moves
    float column_bottom;
  };
  Container container_;
  bool taken_ = false;
  std::vector<Place> places_;
  float height_ = 0;  // the container's own height, as laid out

  void Take(engine::SceneObject& container);
  void PutBack(engine::SceneObject& container) const;
  bool Closes(Row row, Closed& closed) const;
};

// A widget's object for a row, or null (skipped) when the layout has no such widget.
template <class Widget>
engine::SceneObject* ObjectOf(const engine::Ref<Widget>& widget) {
  return widget ? &widget->object() : nullptr;
}

}  // namespace screens
