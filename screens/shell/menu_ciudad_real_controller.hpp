#pragma once
// The header of the destination's main area: the destination's name, the destination picker
// and the menu button.

#include "core/account_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"

namespace core {
class DataManager;
}

namespace screens {

class MenuCiudadRealController : public engine::Component {
 public:
  core::EstadoRef estado;
  core::EstadoList estados;  // the destinations offered in the picker
  engine::Ref<engine::Button> menuBtn;
  engine::Ref<engine::SceneObject> Fondo;
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::Button> open;
  engine::Ref<engine::Button> close;
  bool isOpen = false;
  engine::Ref<engine::Text> header;
  engine::Ref<engine::Image> homeImg;
  engine::Ref<engine::Image> favsImg;
  engine::Ref<engine::Image> infoImg;
  engine::Ref<engine::Image> promoImg;
  engine::Sprite homeA;
  engine::Sprite favsI;
  engine::Sprite infoI;
  engine::Sprite promoI;

  // Whether the destinations have been taken and the picker built (once per header).
  bool picker_built() const { return picker_built_; }

  PASEO_COMPONENT(MenuCiudadRealController, PASEO_FIELD(menuBtn), PASEO_FIELD(Fondo),
                  PASEO_FIELD(panel), PASEO_FIELD(prefab), PASEO_FIELD(open), PASEO_FIELD(close),
                  PASEO_FIELD(isOpen), PASEO_FIELD(header), PASEO_FIELD(homeImg),
                  PASEO_FIELD(favsImg), PASEO_FIELD(infoImg), PASEO_FIELD(promoImg),
                  PASEO_FIELD(homeA), PASEO_FIELD(favsI), PASEO_FIELD(infoI), PASEO_FIELD(promoI))

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;

 private:
  // Selects the destination and builds the picker from the known destinations, if any.
  bool TakeDestinations();
  // Moves to the detected destination when the detection ends after the destinations were
  // taken, unless the visitor has picked one meanwhile.
  void TakeLateDetection(core::DataManager& dm);
  bool picker_built_ = false;
  bool awaiting_detection_ = false;
  core::EstadoRef taken_;  // the destination this header selected by itself
};

// The destination the header starts on: the last one named like the detected city, else the
// first. Null for an empty list.
core::EstadoRef StartingEstado(const core::EstadoList& estados, const core::OptionalText& city);

}  // namespace screens
