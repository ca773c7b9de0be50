/*
 * Keeps the tab bar in step with taps and with the screen on display. A tap dims every tab, hides
 * the search panel, lights the chosen tab and sends its event. Separately, each frame asks the
 * navigator which tab screen is shown and relights the bar only when that differs from
 * tab_screen_, so a tap's choice is not overwritten while the old screen remains.
 */
#include "screens/shell/menu_ciudad_controller.hpp"

#include "core/platform.hpp"
#include "engine/navigation.hpp"
#include "screens/account/account_services.hpp"
#include "screens/catalogue/query_place.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

void SetPicture(const engine::Ref<engine::Image>& img, const engine::Sprite& sprite) {
  if (img) img->sprite = sprite;
}

}  // namespace

void MenuCiudadController::OnFirstFrame() {
  struct Tab {
    engine::Ref<engine::Button>& btn;
    engine::Ref<engine::Image>& img;
    engine::Sprite& active;
    std::string& event;
  };
  const Tab tabs[] = {{homeBtn, homeImg, homeA, event_home},
                      {favsBtn, favsImg, favsA, event_favs},
                      {infoBtn, infoImg, infoA, event_info},
                      {promoBtn, promoImg, promoA, event_promo}};
  for (const Tab& tab : tabs) {
    if (!tab.btn) continue;
    // The pointers lead to this component's members, not to the local array, so they outlast this
    // function and the tap reads their current values.
    tab.btn->AddListener([this, img = &tab.img, active = &tab.active, event = &tab.event] {
      Choose(*img, *active, *event);
    });
  }
}

void MenuCiudadController::OnShow() {
  ShutDownAll();
  SetPicture(homeImg, homeA);
}

void MenuCiudadController::OnFrame() {
  core::Platform* p = PlatformInUse();
  if (!p) return;
  struct TabView {
    std::string_view view;
    engine::Ref<engine::Image>& img;
    engine::Sprite& active;
  };
  const TabView tabs[] = {{"MenuPrincipal", homeImg, homeA},
                          {"Favoritos", favsImg, favsA},
                          {"InformationCategories", infoImg, infoA},
                          {"Information", infoImg, infoA},
                          {"Promos", promoImg, promoA}};
  for (const TabView& tab : tabs) {
    if (!p->navigator.IsShown(tab.view)) continue;
    // Only when the screen changes: a tab lit ahead of its screen (a destination picked) stays.
    if (tab.view == tab_screen_) return;
    // The view refers to a string literal, so keeping it between frames is valid.
    tab_screen_ = tab.view;
    DimAll();
    SetPicture(tab.img, tab.active);
    return;
  }
  // Forgetting the screen makes a return to it count as a change, so its tab is lit again.
  tab_screen_ = {};
}

void MenuCiudadController::Choose(engine::Ref<engine::Image> img, const engine::Sprite& active,
                                  const std::string& event) {
  // Dimming comes first, as it would otherwise put out the chosen tab too.
  ShutDownAll();
  SetPicture(img, active);
  SendEvent(event);
}

void MenuCiudadController::ShutDownAll() {
  DimAll();
  if (QP) QP->hideSearch();
}

void MenuCiudadController::DimAll() {
  SetPicture(homeImg, homeI);
  SetPicture(favsImg, favsI);
  SetPicture(promoImg, promoI);
  SetPicture(infoImg, infoI);
}

}  // namespace screens
