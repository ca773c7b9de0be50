#pragma once
// The search screen: a text field whose confirmed text (three characters or more) is sent to
// the backend, the matching places as cards grouped by package, and one chip per destination
// category that narrows the shown results without asking again.

#include <string>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/input_field.hpp"
#include "screens/catalogue/near_me_chip.hpp"
#include "screens/catalogue/place_cards.hpp"

namespace screens {

class QueryCategoryFiller;

class QueryPlace : public engine::Component {
 public:
  engine::Ref<engine::InputField> queryIF;
  core::LugarList lugares;  // the places of the last search reply
  engine::Ref<engine::SceneObject> goldPrefab;
  engine::Ref<engine::SceneObject> silverPrefab;
  engine::Ref<engine::SceneObject> broncePrefab;
  engine::Ref<engine::SceneObject> parent;  // lays its cards out itself
  engine::Ref<engine::SceneObject> pivot;   // not used
  engine::Ref<engine::SceneObject> content;
  engine::Ref<engine::SceneObject> queryPanel;
  engine::Ref<engine::SceneObject> categoriesPanel;
  float sizeY = 0;
  std::vector<engine::Ref<engine::SceneObject>> instancias;  // the result cards in view
  bool firstTime = true;
  engine::Ref<engine::SceneObject> prefabCategory;
  std::vector<engine::Ref<engine::SceneObject>> instanciasCategoria;
  engine::Ref<engine::SceneObject> categoryParent;
  engine::Ref<QueryCategoryFiller> selectedQCF;
  engine::Ref<engine::SceneObject> nofoundTxt;
  engine::Ref<engine::SceneObject> closeBtn;
  std::string filter;              // the chosen chip's category id; empty until a chip is chosen
  engine::Ref<NearMeChip> nearMe;  // orders the result cards by distance while on

  // The chips and every result card; the search request calls it when its reply is stored.
  void UpdateUI();
  // The result cards of the category in `filter` only.
  void UpdateUIFiltered();
  // Both panels hidden and the field emptied; results, chips and filter stay.
  void hideSearch();
  // What ending an edit does: texts of three characters or more are searched.
  void Search(const std::string& text);
  // The result cards laid out, in view or not.
  const PlaceCards& cards() const { return cards_; }

  PASEO_COMPONENT(QueryPlace, PASEO_FIELD(queryIF), PASEO_FIELD(goldPrefab),
                  PASEO_FIELD(silverPrefab), PASEO_FIELD(broncePrefab), PASEO_FIELD(parent),
                  PASEO_FIELD(pivot), PASEO_FIELD(content), PASEO_FIELD(queryPanel),
                  PASEO_FIELD(categoriesPanel), PASEO_FIELD(prefabCategory),
                  PASEO_FIELD(categoryParent), PASEO_FIELD(nofoundTxt), PASEO_FIELD(closeBtn),
                  PASEO_FIELD(nearMe))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;
  void OnHide() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  void AddCards(const std::function<bool(const core::Lugar&)>& keep);
  // The result cards again as they are shown, filtered or not, in the order now chosen.
  void RedrawCards();
  PlaceCards cards_{instancias};
};

// Searches need this many 16-bit text units (Utf16Length), as the phone's text fields count.
inline constexpr std::size_t kMinimumQueryLength = 3;

}  // namespace screens
