/*
 * Ties one category chip to its search screen: a click writes the category's id into the screen's
 * filter and redraws the results, while each fixed step sets its name and background.
 */
#include "screens/catalogue/query_category_filler.hpp"

#include <string>

#include "screens/catalogue/query_place.hpp"

namespace screens {

void QueryCategoryFiller::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Click(); });
}

void QueryCategoryFiller::Click() {
  if (!QP || !categoria) return;
  QP->filter = std::to_string(categoria->id);
  QP->UpdateUIFiltered();
}

void QueryCategoryFiller::OnFixedStep() {
  if (categoriaNombre && categoria) categoriaNombre->text = categoria->name.str();
  if (background)
    background->sprite = QP && QP->selectedQCF == this ? activesprite : deactivesprite;
}

}  // namespace screens
