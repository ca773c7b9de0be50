#pragma once
// A row of a container's children that takes no room while everything standing on it is
// hidden: the children laid out below it move up by the row's step (from its top to the top of
// the next row down) and, when asked, the container loses as much height.
//
//   ClosingRow phone_row_;
//   ...
//   telefonos->object().SetActive(has_phone);
//   CallIcon->SetActive(has_phone);
//   phone_row_.Apply({&telefonos->object(), CallIcon.get()});
//
// The layout's vertical places are taken at the first call (the horizontal ones are left to
// others); every call first puts each child back at its place, so a container filled again for
// other content (a reused card) is right whichever way the row went before.

#include <initializer_list>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"

namespace screens {

class ClosingRow {
 public:
  enum class Container { kKeepsHeight, kShrinks };
  explicit ClosingRow(Container container = Container::kKeepsHeight) : container_(container) {}

  // `row`: the objects that make the row (null ones are skipped), children of one container.
  // Every child laid out within the row's height stands on it and keeps it open while shown;
  // a taller one beside it (a photo beside several lines) does not.
  // Only children anchored to the container's top edge count and move. Returns the height
  // taken away, 0 when something on the row is shown.
  float Apply(std::initializer_list<engine::SceneObject*> row);

 private:
  struct Place {
    engine::Ref<engine::SceneObject> child;
    float y;    // anchoredPosition.y: only the vertical places are this row's
    float top;  // its top edge, measured from the container's top (0 or below)
    float height;
    bool top_anchored;
  };
  Container container_;
  bool taken_ = false;
  std::vector<Place> places_;
  float height_ = 0;  // the container's own height, as laid out

  void Take(engine::SceneObject& container);
  void PutBack(engine::SceneObject& container) const;
};

}  // namespace screens
