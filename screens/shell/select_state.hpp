#pragma once
// One destination in the header's picker; choosing it switches the app to that destination.

#include "core/account_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class MenuCiudadRealController;

class selectState : public engine::Component {
 public:
  core::EstadoRef estado;
  engine::Ref<engine::Button> selectBtn;
  engine::Ref<MenuCiudadRealController> MCRC;
  engine::Ref<engine::Text> estado_txt;

  // Selects the destination, closes the picker, shows the home tab active and asks for the
  // destination's categories; their arrival leads to its home.
  void Click();

  PASEO_COMPONENT(selectState, PASEO_FIELD(selectBtn), PASEO_FIELD(MCRC), PASEO_FIELD(estado_txt))

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens
