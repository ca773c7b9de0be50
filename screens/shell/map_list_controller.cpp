/*
 * Draws one entry per stored map and leads on to the chosen map or back out of the list. Showing
 * the list requests the maps, and the reply rebuilds the entries from the data store; a raised
 * needUpdateFavoritos flag causes the same rebuild on a fixed step. Each entry is handed its map
 * before its first frame and stores it as selectedMapa when clicked.
 */
#include "screens/shell/map_list_controller.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/layout_helpers.hpp"

namespace screens {

void MapListController::OnShow() {
  backend::RequestSystem* rs = Client();
  if (!rs) return;
  // The list stays until a good reply replaces it, as the promotions do.
  rs->GetMaps(backend::ScreenCall<>(this, [this] { UpdateUI(); }));
}

void MapListController::OnFirstFrame() {
  if (backBtn) backBtn->AddListener([this] { back(); });
}

void MapListController::OnFixedStep() {
  core::DataManager* dm = Store();
  if (!dm || !dm->needUpdateFavoritos) return;
  LogLine("3");
  UpdateUI();
  dm->needUpdateFavoritos = false;
}

void MapListController::UpdateUI() {
  // Without a store, `mapas` keeps its last target, at first the empty own list, so the rebuild
  // still has a list to read.
  if (core::DataManager* dm = Store()) mapas = &dm->mapas;
  if (!prefabMapa || !mapaParent) return;
  RebuildList(instancias, *prefabMapa, *mapaParent, *mapas,
              [](engine::SceneObject& entry, const core::MapaRef& mapa) {
                if (auto* filler = entry.GetComponent<MapPrefabFiller>()) filler->map = mapa;
              });
  // The column grows with its entries so that the scroll view reaches the last one.
  if (auto* column = mapaParent->GetComponent<AdjustSize>())
    column->amountElements = static_cast<int>(instancias.size());
}

void MapListController::back() {
  // A call that arrives while the list is detached or hidden sends nothing.
  if (!attached() || !object().active_in_hierarchy()) return;
  core::DataManager* dm = Store();
  if (!dm) return;
  SendEvent(dm->returnToLogin ? event::kGoToLogin : event::kGoToMenuPrincipal);
}

void MapPrefabFiller::OnFirstFrame() {
  // An entry without a map stays as the template drew it, and its button gets no listener.
  if (!map) return;
  if (nombre) nombre->text = map->nombre.str();
  if (backend::RequestSystem* rs = Client(); rs && image)
    StartTask(rs->setImage(map->url_photo.str(), image));
  if (btn) btn->AddListener([this] { Click(); });
}

void MapPrefabFiller::Click() {
  core::DataManager* dm = Store();
  if (!map || !dm) return;
  // Stored before the event goes out, so whatever the event opens can already read the choice.
  dm->selectedMapa = map;
  SendEvent(event::kGoToDetailedMap);
}

}  // namespace screens
