#include "screens/content/register.hpp"

#include "engine/registry.hpp"
#include "screens/content/card_buttons.hpp"
#include "screens/content/promotions_slider_filler.hpp"

namespace screens {

void RegisterContentComponents(engine::ComponentRegistry& registry) {
  registry.Add<PromotionsSliderFiller>();
  registry.Add<callBtn>();
  registry.Add<WebBtn>();
  registry.Add<OpenMapsLink>();
}

}  // namespace screens
