#pragma once
// The place list: the places of a category without subcategories, or of the chosen
// subcategory, as cards grouped by package.

#include <string>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"
#include "screens/catalogue/near_me_chip.hpp"
#include "screens/catalogue/place_cards.hpp"
#include "screens/shell/scroll_start.hpp"

namespace screens {

class DetallesCategoriaController : public engine::Component {
 public:
  core::LugarList lugares;  // filled by the places requests
  core::CategoriaRef categoria;
  core::SubcategoriaRef subcategoria;
  engine::Ref<engine::SceneObject> goldPrefab;
  engine::Ref<engine::SceneObject> silverPrefab;
  engine::Ref<engine::SceneObject> broncePrefab;
  engine::Ref<engine::SceneObject> parent;
  engine::Ref<engine::SceneObject> pivot;  // not used
  engine::Ref<engine::SceneObject> content;
  float sizeY = 0;
  std::vector<engine::Ref<engine::SceneObject>> instancias;  // the cards in view, in order
  engine::Ref<engine::Text> header;
  engine::Vec3 originalPos;
  bool firstTime = true;
  engine::Ref<NearMeChip> nearMe;  // orders the cards by distance while on

  // Rebuilds every card; the places requests call it when their reply is stored.
  void UpdateUI();
  // The place list's back control.
  void back();

  // Places are grouped by package unless the selected subcategory is the one numbered 0.
  static bool Grouped();
  // The cards the places should give now; the list is rebuilt when it has another number.
  std::size_t CardsDue() const;
  // The cards laid out, in view or not.
  const PlaceCards& cards() const { return cards_; }

  PASEO_COMPONENT(DetallesCategoriaController, PASEO_FIELD(goldPrefab), PASEO_FIELD(silverPrefab),
                  PASEO_FIELD(broncePrefab), PASEO_FIELD(parent), PASEO_FIELD(pivot),
                  PASEO_FIELD(content), PASEO_FIELD(header), PASEO_FIELD(firstTime),
                  PASEO_FIELD(nearMe))

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnShow() override;
  void OnHide() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  // Which list is shown: the subcategory's, or the category's when it has none.
  std::string ListKey() const;
  std::string loaded_key_;  // the list whose places `lugares` holds
  ScrollStart starts_;
  PlaceCards cards_{instancias};
};

}  // namespace screens
