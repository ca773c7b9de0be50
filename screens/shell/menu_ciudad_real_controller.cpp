#include "screens/shell/menu_ciudad_real_controller.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/shell/navigation.hpp"
#include "screens/shell/select_state.hpp"

namespace screens {

namespace {

// The current city while the destination detection runs.
constexpr const char* kDetecting = "NO ONE";

}  // namespace

core::EstadoRef StartingEstado(const core::EstadoList& estados, const core::OptionalText& city) {
  core::EstadoRef chosen;
  for (const core::EstadoRef& e : estados) {
    if (!e) continue;
    if (!chosen) chosen = e;
    if (e->name == city) chosen = e;  // the last match wins
  }
  return chosen;
}

void MenuCiudadRealController::OnFirstFrame() {
  if (menuBtn) {
    menuBtn->AddListener([] { SendEvent(event::kGoToLegales); });
  }
  if (open) open->AddListener([this] { isOpen = true; });
  if (close) close->AddListener([this] { isOpen = false; });
}

void MenuCiudadRealController::OnCreate() {
  // At creation rather than at the first frame: the screens this header frames are shown with
  // it and start their destination's requests before any first frame runs.
  TakeDestinations();
}

bool MenuCiudadRealController::TakeDestinations() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return false;
  core::DataManager& dm = *services->DM;
  if (dm.allEstados.empty()) return false;
  estados = dm.allEstados;
  if (core::EstadoRef start = StartingEstado(estados, dm.ciudadActual)) dm.selectedEstado = start;
  taken_ = dm.selectedEstado;
  awaiting_detection_ = dm.ciudadActual == kDetecting;
  if (panel && prefab) {
    for (const core::EstadoRef& e : estados) {
      MakeEntry(*prefab, *panel, [&](engine::SceneObject& entry) {
        if (auto* s = entry.GetComponent<selectState>()) {
          s->estado = e;
          s->MCRC = this;
        }
      });
    }
  }
  picker_built_ = true;
  return true;
}

void MenuCiudadRealController::OnFixedStep() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  // The destinations may reach the store only after the header started; the home then shows
  // the categories of no destination, so they are asked for again for the one selected now.
  if (!picker_built_ && TakeDestinations() && services->RS) services->RS->GetCategories(false);
  if (picker_built_ && awaiting_detection_) TakeLateDetection(*services->DM);
  estado = services->DM->selectedEstado;
  if (Fondo) Fondo->SetActive(isOpen);
  if (panel) panel->SetActive(isOpen);
  if (open && open->object().parent()) open->object().parent()->SetActive(!isOpen);
  if (close && close->object().parent()) close->object().parent()->SetActive(isOpen);
  if (header && estado) header->text = estado->name.str();
}

void MenuCiudadRealController::TakeLateDetection(core::DataManager& dm) {
  if (dm.ciudadActual == kDetecting) return;
  awaiting_detection_ = false;
  if (dm.selectedEstado != taken_) return;  // the visitor's choice stands
  core::EstadoRef detected = StartingEstado(estados, dm.ciudadActual);
  if (!detected || detected == dm.selectedEstado) return;
  dm.selectedEstado = taken_ = detected;
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS) services->RS->GetCategories(false);
}

}  // namespace screens
