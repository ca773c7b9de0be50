#pragma once
// The anonymous-entry screen: age, home country and gender, or entry as a guest. It also asks
// for the location permission and starts the destination list and detection.

#include <string>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"

namespace screens {

class NewLoginController : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::InputField> Age;
  engine::Ref<engine::InputField> Nation;
  engine::Ref<engine::Button> maleBtn;
  engine::Ref<engine::Button> femaleBtn;
  engine::Ref<engine::Button> otherBtn;
  engine::Sprite on;
  engine::Sprite off;
  engine::Ref<engine::Image> maleImg;
  engine::Ref<engine::Image> femaleImg;
  engine::Ref<engine::Image> otherImg;
  std::string selectedGender;  // "", then "Male", "Female" or "Other"
  engine::Ref<engine::Button> loginAsGuest;
  engine::Ref<engine::SceneObject> menu;  // the main area's header and tab bar

  PASEO_COMPONENT(NewLoginController, PASEO_FIELD(btn), PASEO_FIELD(Age), PASEO_FIELD(Nation),
                  PASEO_FIELD(maleBtn), PASEO_FIELD(femaleBtn), PASEO_FIELD(otherBtn),
                  PASEO_FIELD(on), PASEO_FIELD(off), PASEO_FIELD(maleImg), PASEO_FIELD(femaleImg),
                  PASEO_FIELD(otherImg), PASEO_FIELD(loginAsGuest), PASEO_FIELD(menu))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // The destination detection and the anonymous sign-in, at the first frame and again once
  // the destinations arrive after a start without network (the sign-in only if none went
  // through nor is on its way).
  void StartEntry();
  void ChooseGender(const engine::Ref<engine::Image>& chosen, const char* gender);
  void Send();
  void EnterAsGuest();
  void ShowMenu();

  bool waiting_for_connection_ = false;
};

}  // namespace screens
