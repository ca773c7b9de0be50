#pragma once
// The header and back-button components that send "Back", and the place-menu picture.

#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/registry.hpp"
#include "engine/widgets/button.hpp"

namespace screens {

// The header's back/home switch: while a panel of `panelesBack` is active the header shows
// Back, while one of `panelesHome` is active it shows Home; the home list is checked last.
class backHomeBtn : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> panelesBack;
  std::vector<engine::Ref<engine::SceneObject>> panelesHome;
  engine::Ref<engine::SceneObject> Back;
  engine::Ref<engine::SceneObject> Home;  // its action is set in the layout

  PASEO_COMPONENT(backHomeBtn, PASEO_FIELD(panelesBack), PASEO_FIELD(panelesHome),
                  PASEO_FIELD(Back), PASEO_FIELD(Home))

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

// A screen's back button.
class MenuScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;

  PASEO_COMPONENT(MenuScreen, PASEO_FIELD(btn))

 protected:
  void OnFirstFrame() override;
};

// On the place-menu screen's picture: each showing loads the data store's currentMenu into the
// raw-image widget on the same object; an empty currentMenu keeps the previous picture.
class ShowMenu : public engine::Component {
 public:
  PASEO_COMPONENT(ShowMenu)

 protected:
  void OnShow() override;
};

// backHomeBtn, MenuScreen and ShowMenu, for the layout loader.
void RegisterBackControls(engine::ComponentRegistry& registry);

}  // namespace screens
