/*
 * Hands the catalogue's component classes to the engine's registry in one call. It makes no
 * component and keeps no state of its own.
 */
#include "screens/catalogue/register.hpp"

#include "engine/registry.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/favoritos_controller.hpp"
#include "screens/catalogue/list_controls.hpp"
#include "screens/catalogue/near_me_chip.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/catalogue/query_category_filler.hpp"
#include "screens/catalogue/query_place.hpp"
#include "screens/catalogue/subcategory_slider_filler.hpp"

namespace screens {

// `Add` takes the class as its template argument, so a component added to this list needs its
// header included above as well. The tile and chip classes stand beside the screens that fill
// them, since their prefabs carry them as components too.
void RegisterCatalogueComponents(engine::ComponentRegistry& registry) {
  registry.Add<CategoryFiller>();
  registry.Add<SubcategorySliderFiller>();
  registry.Add<SliderSubcategoriaElementFiller>();
  registry.Add<CategorySliderFiller>();
  registry.Add<SliderCategoryElementFiller>();
  registry.Add<DetallesCategoriaController>();
  registry.Add<PlaceFiller>();
  registry.Add<FavoritosController>();
  registry.Add<QueryPlace>();
  registry.Add<NearMeChip>();
  registry.Add<QueryCategoryFiller>();
  registry.Add<PlaceListBack>();
  registry.Add<QueryClose>();
}

}  // namespace screens
