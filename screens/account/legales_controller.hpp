#pragma once
// The legal and account screen: the five pages of the product and the logout.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"

namespace screens {

class LegalesController : public engine::Component {
 public:
  engine::Ref<engine::Button> anunciateBtn;
  engine::Ref<engine::Button> TycBtn;
  engine::Ref<engine::Button> privacidadBtn;
  engine::Ref<engine::Button> facebookBtn;
  engine::Ref<engine::Button> instagramBtn;
  engine::Ref<engine::Button> logoutBtn;
  engine::Ref<engine::SceneObject> menu;  // the main area's header and tab bar

  PASEO_COMPONENT(LegalesController, PASEO_FIELD(anunciateBtn), PASEO_FIELD(TycBtn),
                  PASEO_FIELD(privacidadBtn), PASEO_FIELD(facebookBtn), PASEO_FIELD(instagramBtn),
                  PASEO_FIELD(logoutBtn), PASEO_FIELD(menu))

 protected:
  void OnFirstFrame() override;

 private:
  void Logout();
};

}  // namespace screens
