#pragma once
// The city maps of the current destination, one entry per map; an entry opens the map detail.

#include "core/content_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

class MapListController : public engine::Component {
 public:
  // The maps drawn: an empty list of its own until the first rebuild, the store's list after.
  core::MapaList* mapas = &own_mapas_;
  EntryList instancias;
  engine::Ref<engine::SceneObject> prefabMapa;
  engine::Ref<engine::SceneObject> mapaParent;
  engine::Ref<engine::Button> backBtn;  // the layout's control for `back`

  // One entry per map of the store, in order.
  void UpdateUI();
  // Back to the login screen when the list was opened from there, else to the home.
  void back();

  PASEO_COMPONENT(MapListController, PASEO_FIELD(prefabMapa), PASEO_FIELD(mapaParent),
                  PASEO_FIELD(backBtn))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;

 private:
  core::MapaList own_mapas_;
};

class MapPrefabFiller : public engine::Component {
 public:
  core::MapaRef map;  // given by the list when it makes the entry
  engine::Ref<engine::Text> nombre;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::RawImage> image;

  // Stores the map as the one chosen and opens its detail.
  void Click();

  PASEO_COMPONENT(MapPrefabFiller, PASEO_FIELD(nombre), PASEO_FIELD(btn), PASEO_FIELD(image))

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens
