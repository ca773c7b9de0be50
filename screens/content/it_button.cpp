/*
 * Turns a tap on a category tile into the store's selection followed by the select event. The
 * category is read once, on the first frame, so the CategoryFiller must hold it by then.
 */
#include "screens/content/it_button.hpp"

#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/button.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void ITButton::OnFirstFrame() {
  if (auto* filler = GetComponent<CategoryFiller>()) cat = filler->categoria;
  if (auto* button = GetComponent<engine::Button>()) button->AddListener([this] { Click(); });
}

void ITButton::Click() {
  auto& services = core::SingletonManager::singleton;
  if (!cat || !services || !services->DM) return;
  // Stored before the event goes out, so a receiver already finds the new choice.
  services->DM->infoTorusitSelectedCategory = cat;
  SendEvent(event::kSelectCategory);
}

}  // namespace screens
