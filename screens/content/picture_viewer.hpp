#pragma once
// Hands the full-screen picture viewer to Utilities, which opens it on a picture (a banner's
// full-size photo), and closes it again with its close button.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"

namespace screens {

class PictureViewer : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> viewer;  // carries the raw-image widget of the picture
  engine::Ref<engine::Button> closeBtn;

  PASEO_COMPONENT(PictureViewer, PASEO_FIELD(viewer), PASEO_FIELD(closeBtn))

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace screens
