/*
 * Requests the promotions on each showing, builds one entry per promotion and opens a full-size
 * panel for the tapped one. The good reply and the needUpdateFavoritos flag both lead to UpdateUI,
 * which replaces the entries. An entry's tap and the full-size panel communicate through the
 * store's selectedPromo: the tap writes it and the panel's OnShow reads it.
 */
#include "screens/content/promos_controller.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void PromosController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services) return;
  // The list stays until a good reply replaces it: a failed request on a later showing would
  // otherwise leave the screen empty.
  if (services->RS)
    services->RS->GetPromos(backend::ScreenCall<core::PromoList&>(this, [this](core::PromoList& l) {
      promos = &l;
      UpdateUI();
    }));
  // Closed on each showing, so a full-size view left open earlier does not come back over the
  // list.
  if (fullPromo) fullPromo->SetActive(false);
}

void PromosController::OnFixedStep() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM || !services->DM->needUpdateFavoritos) return;
  LogLine("3");
  UpdateUI();
  // Lowered once the list is rebuilt, so one raising of the flag causes one rebuild instead of one
  // per fixed step.
  services->DM->needUpdateFavoritos = false;
}

void PromosController::UpdateUI() {
  auto& services = core::SingletonManager::singleton;
  // With a data store present, its list takes the place of the one the reply handler pointed to;
  // the reply's list is used only without a store.
  if (services && services->DM) promos = &services->DM->promos;
  DestroyEntries(instancias);
  if (!prefabPromo || !promoParent) return;
  RebuildList(instancias, *prefabPromo, *promoParent, *promos,
              [this](engine::SceneObject& entry, const core::PromoRef& p) {
                if (auto* filler = entry.GetComponent<PromoPrefabFiller>()) {
                  // Set while the entry is being built, because the filler's OnFirstFrame reads
                  // promo once and leaves the entry blank if it is null.
                  filler->promo = p;
                  filler->PC = this;
                }
              });
}

void PromosController::activeFullsizePromo() {
  if (fullPromo) fullPromo->SetActive(true);
}

void PromoPrefabFiller::OnFirstFrame() {
  if (!promo) return;
  if (nombre) nombre->text = promo->nombre.str();
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS && image)
    StartTask(services->RS->setImage(promo->url_mini.str(), image));
  if (btn) {
    btn->AddListener([this] {
      auto& s = core::SingletonManager::singleton;
      if (!s || !s->DM || !promo) return;
      // Must precede activeFullsizePromo(), since showing the panel makes PromoFullSize read
      // selectedPromo.
      s->DM->selectedPromo = promo;
      if (PC) PC->activeFullsizePromo();
    });
  }
}

void PromoFullSize::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  promo = services->DM->selectedPromo;
  if (services->RS && image) StartTask(services->RS->setImage(promo->url_mini.str(), image));
}

void PromoFullSize::OnFirstFrame() {
  if (btn) btn->AddListener([] {});
  if (btnClose) btnClose->AddListener([this] { object().SetActive(false); });
}

}  // namespace screens
