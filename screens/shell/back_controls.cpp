/*
 * Wires back buttons to the "Back" event, switches the header between Back and Home, and loads the
 * place-menu picture. The header switch is polled in the fixed step from the panels' active state,
 * so screens need not report to it when they open or close.
 */
#include "screens/shell/back_controls.hpp"

#include "backend/request_system.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/raw_image.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void RegisterBackControls(engine::ComponentRegistry& registry) {
  registry.Add<backHomeBtn>();
  registry.Add<MenuScreen>();
  registry.Add<ShowMenu>();
}

void backHomeBtn::OnFirstFrame() {
  // The Button is looked for on the Back object itself; without one, Back is still shown and
  // hidden but sends nothing.
  if (!Back) return;
  if (auto* button = Back->GetComponent<engine::Button>())
    button->AddListener([] { SendEvent(event::kBack); });
}

void backHomeBtn::OnFixedStep() {
  // No early exit: with panels of both lists active, the home list wins.
  for (const auto& panel : panelesBack) {
    if (!panel || !panel->active_self()) continue;
    if (Back) Back->SetActive(true);
    if (Home) Home->SetActive(false);
  }
  // If no panel of either list is active, neither loop changes anything and the header keeps its
  // last state.
  for (const auto& panel : panelesHome) {
    if (!panel || !panel->active_self()) continue;
    if (Back) Back->SetActive(false);
    if (Home) Home->SetActive(true);
  }
}

void MenuScreen::OnFirstFrame() {
  if (btn) btn->AddListener([] { SendEvent(event::kBack); });
}

void ShowMenu::OnShow() {
  const auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM || !services->RS) return;
  const core::OptionalText& menu = services->DM->currentMenu;
  if (!menu.has_value() || menu.size() == 0) return;
  auto* picture = GetComponent<engine::RawImage>();
  if (!picture) return;
  StartTask(services->RS->setImage(menu.str(), engine::Ref<engine::RawImage>(picture)));
}

}  // namespace screens
