/*
 * Shows the selected category's subcategories as tiles and passes a choice on. `OnShow` takes the
 * category from the data manager and requests its subcategories into the category's own list. No
 * callback is given: `OnFixedStep` compares that list with the tiles and calls `UpdateUI` when
 * tiles are lacking. A tile stores its subcategory as the selected one and sends its event.
 */
#include "screens/catalogue/subcategory_slider_filler.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/catalogue/priority_order.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void SubcategorySliderFiller::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  categoria = services->DM->selectedCategoria;
  if (categoriaTxt) categoriaTxt->text = categoria->name.str();
  if (services->RS)
    services->RS->GetSubcategories(
        std::to_string(categoria->id),
        backend::HeldList<core::SubcategoriaList>(categoria, categoria->subcategorias));
}

void SubcategorySliderFiller::OnFixedStep() {
  // No tiles against 5 records builds the row, 5 against 5 leaves it alone, and an empty list
  // builds nothing.
  if (!categoria || instancias.size() >= categoria->subcategorias.size()) return;
  LogLine(std::to_string(instancias.size()) + " : " +
          std::to_string(categoria->subcategorias.size()));
  UpdateUI();
}

void SubcategorySliderFiller::OnHide() {
  DestroyEntries(instancias);
}

void SubcategorySliderFiller::UpdateUI() {
  if (!categoria) return;
  if (categoriaTxt) categoriaTxt->text = categoria->name.str();
  DestroyEntries(instancias);
  if (!sliderPrefab || !sliderPrefabParent) return;
  RebuildList(instancias, *sliderPrefab, *sliderPrefabParent,
              OrderByPriority(categoria->subcategorias),
              [](engine::SceneObject& tile, const core::SubcategoriaRef& sub) {
                if (auto* filler = tile.GetComponent<SliderSubcategoriaElementFiller>())
                  filler->subcategoria = sub;
              });
  adjustSize = sliderPrefabParent->GetComponent<AdjustSize>();
  // The row takes its length from the number of tiles really made.
  if (adjustSize) adjustSize->amountElements = static_cast<int>(instancias.size());
}

// The record has to be set before the tile's first frame, as `UpdateUI` does while building it;
// without one the tile stays blank and its button gets no listener.
void SliderSubcategoriaElementFiller::OnFirstFrame() {
  if (!subcategoria) return;
  if (subcategoriaName) subcategoriaName->text = subcategoria->name.str();
  // The picture the record already holds is shown first, and the task below is then started for
  // the one at its address.
  if (subcategoriaImg) subcategoriaImg->texture = subcategoria->photo;
  if (btn) btn->AddListener([this] { Click(); });
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS && subcategoriaImg)
    StartTask(services->RS->setImage(subcategoria->url_photo.str(), subcategoriaImg));
}

void SliderSubcategoriaElementFiller::Click() {
  auto& services = core::SingletonManager::singleton;
  if (!subcategoria || !services || !services->DM) return;
  // Stored before the event goes out, so whatever answers the event finds the new selection.
  services->DM->selectedSubcategoria = subcategoria;
  SendEvent(event_name);
}

}  // namespace screens
