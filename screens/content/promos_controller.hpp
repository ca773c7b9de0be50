#pragma once
// The promotions screen: one entry per promotion of the destination, and a full-size view of
// the one last tapped.

#include <vector>

#include "core/content_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class PromosController : public engine::Component {
 public:
  // An own empty list, then the data store's promos from the first rebuild on.
  core::PromoList* promos = &own_promos_;
  std::vector<engine::Ref<engine::SceneObject>> instancias;
  engine::Ref<engine::SceneObject> prefabPromo;
  engine::Ref<engine::SceneObject> promoParent;
  engine::Ref<engine::SceneObject> fullPromo;

  // One entry per promotion of the data store, in order.
  void UpdateUI();
  void activeFullsizePromo();

  PASEO_COMPONENT(PromosController, PASEO_FIELD(prefabPromo), PASEO_FIELD(promoParent),
                  PASEO_FIELD(fullPromo))

 protected:
  void OnShow() override;
  void OnFixedStep() override;

 private:
  core::PromoList own_promos_;
};

class PromoPrefabFiller : public engine::Component {
 public:
  core::PromoRef promo;
  engine::Ref<engine::Text> nombre;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::RawImage> image;
  engine::Ref<PromosController> PC;  // the screen that made the entry

  PASEO_COMPONENT(PromoPrefabFiller, PASEO_FIELD(nombre), PASEO_FIELD(btn), PASEO_FIELD(image))

 protected:
  void OnFirstFrame() override;
};

class PromoFullSize : public engine::Component {
 public:
  core::PromoRef promo;
  engine::Ref<engine::RawImage> image;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Button> btnClose;

  PASEO_COMPONENT(PromoFullSize, PASEO_FIELD(image), PASEO_FIELD(btn), PASEO_FIELD(btnClose))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;
};

}  // namespace screens
