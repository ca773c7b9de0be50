/*
 * Fills a category tile with its name and picture, and on a press selects the category and opens
 * the screen it leads to. The category must be set before the first frame, as the listener is
 * bound only then.
 */
#include "screens/catalogue/category_filler.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

// The map test comes first: a category with both flags set goes to the maps.
std::string_view CategoryEvent(const core::Categoria& categoria) {
  if (categoria.is_map) return event::kGoToMaps;
  if (categoria.has_subcategories) return event::kSelectCategory;
  return event::kSelectCategoryWithoutSubcategory;
}

void CategoryFiller::OnFirstFrame() {
  if (!categoria) return;
  if (nameTxt) nameTxt->text = categoria->name.str();
  if (photo) {
    photo->texture = categoria->photo;
    LoadPhoto();
  }
  if (btn) btn->AddListener([this] { Click(); });
}

void CategoryFiller::LoadPhoto() {
  auto& services = core::SingletonManager::singleton;
  // Keeps OnShow from starting a download before the first frame has.
  tried_ = true;
  if (services && services->RS)
    loading_ = StartTask(services->RS->setImage2(categoria->url_photo.str(), photo));
}

void CategoryFiller::OnShow() {
  // A tile whose download failed tries again each time it is shown.
  if (categoria && photo && tried_ && !photo->texture && !TaskRunning(loading_)) LoadPhoto();
}

void CategoryFiller::Click() {
  auto& services = core::SingletonManager::singleton;
  if (!categoria || !services || !services->DM) return;
  // Stored before the event, so the screen it opens finds the selection.
  services->DM->selectedCategoria = categoria;
  SendEvent(CategoryEvent(*categoria));
}

}  // namespace screens
