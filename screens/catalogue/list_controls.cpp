/*
 * Binds each button once, at the first frame; the target is checked at every tap, so an unset one
 * is ignored.
 */
#include "screens/catalogue/list_controls.hpp"

#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/query_place.hpp"

namespace screens {

void PlaceListBack::OnFirstFrame() {
  if (btn)
    btn->AddListener([this] {
      if (DCC) DCC->back();
    });
}

void QueryClose::OnFirstFrame() {
  if (btn)
    btn->AddListener([this] {
      if (QP) QP->hideSearch();
    });
}

}  // namespace screens
