/*
 * Labels one destination row and, on a press, makes it the selected destination before requesting
 * its categories.
 */
#include "screens/shell/select_state.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"

namespace screens {

void selectState::OnFirstFrame() {
  // estado is not a layout field, so code must set it before the first frame for the label to show
  // its name.
  if (estado_txt && estado) estado_txt->text = estado->name.str();
  if (selectBtn) selectBtn->AddListener([this] { Click(); });
}

void selectState::Click() {
  auto& services = core::SingletonManager::singleton;
  if (!estado || !services || !services->DM) return;
  // Stored before GetCategories, so the new destination is already in place when the request
  // starts.
  services->DM->selectedEstado = estado;
  if (MCRC) {
    MenuCiudadRealController& h = *MCRC;
    h.isOpen = false;
    if (h.homeImg) h.homeImg->sprite = h.homeA;
    if (h.favsImg) h.favsImg->sprite = h.favsI;
    if (h.infoImg) h.infoImg->sprite = h.infoI;
    if (h.promoImg) h.promoImg->sprite = h.promoI;
  }
  if (services->RS) services->RS->GetCategories(true);
}

}  // namespace screens
