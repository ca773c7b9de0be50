/*
 * Adds the content components to the registry by type, one line for each, with the types coming
 * from the headers included here.
 */
#include "screens/content/register.hpp"

#include "engine/registry.hpp"
#include "screens/content/card_buttons.hpp"
#include "screens/content/carousel_parts.hpp"
#include "screens/content/detail_screens.hpp"
#include "screens/content/information_categories_controller.hpp"
#include "screens/content/information_controller.hpp"
#include "screens/content/it_button.hpp"
#include "screens/content/picture_viewer.hpp"
#include "screens/content/promos_controller.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/content/publicidad.hpp"

namespace screens {

// A new content component needs its header above and a line here before a layout can use it
// through this registration.
void RegisterContentComponents(engine::ComponentRegistry& registry) {
  registry.Add<PromotionsSliderFiller>();
  registry.Add<callBtn>();
  registry.Add<WebBtn>();
  registry.Add<OpenMapsLink>();
  registry.Add<DetallesNegocioController>();
  registry.Add<DetallesTour>();
  registry.Add<InformationDetailsController>();
  registry.Add<CarruselVisual>();
  registry.Add<MarVideo>();
  registry.Add<VideoSurface>();
  registry.Add<VideoMute>();
  registry.Add<ITButton>();
  registry.Add<InformationCategoriesController>();
  registry.Add<InformationController>();
  registry.Add<PromosController>();
  // The entry and the full-size view are components of their own, so registering the promotions
  // screen does not cover them.
  registry.Add<PromoPrefabFiller>();
  registry.Add<PromoFullSize>();
  // The scheduler and the banner widget are likewise registered separately.
  registry.Add<PublicidadManager>();
  registry.Add<PublicidadFiller>();
  registry.Add<PictureViewer>();
}

}  // namespace screens
