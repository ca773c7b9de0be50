#pragma once
// Advertising: a scheduler that every so often opens one of three banner panels (full screen,
// quarter screen, strip) and asks the backend for a banner of that kind, and the banner widget
// that shows the banner's picture and acts on a tap.

#include <vector>

#include "core/content_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"

namespace screens {

// The "PUBLICIDAD_TYPE" of each banner kind.
enum class BannerKind { kStrip = 0, kQuarter = 1, kFull = 2 };

// The kind a draw opens: below `full` the full screen, else below `quarter` (a cumulative
// threshold) the quarter screen, else the strip.
BannerKind BannerFor(float draw, float full, float quarter);

class PublicidadManager : public engine::Component {
 public:
  float time_between_anuncios = 0;  // fixed-rate seconds with no banner open before the next
  float timer = 0;
  float probabilidad_full = 0;
  float probabilidad_cuarto = 0;
  float probabilidad_cintillo = 0;  // not used
  engine::Ref<engine::SceneObject> panelFull;
  engine::Ref<engine::SceneObject> panelCuarto;
  engine::Ref<engine::SceneObject> panelCintillo;
  bool isOn = false;
  float rand = 0;  // the last draw
  // The panels' close controls; each calls desactivarPublicidad().
  std::vector<engine::Ref<engine::Button>> closeButtons;

  // Closes every banner panel and lets the timer run again.
  void desactivarPublicidad();
  // While no banner is open, the fixed step at which the timer opens the next.
  double NextDueTime() const override;

  PASEO_COMPONENT(PublicidadManager, PASEO_FIELD(time_between_anuncios),
                  PASEO_FIELD(probabilidad_full), PASEO_FIELD(probabilidad_cuarto),
                  PASEO_FIELD(probabilidad_cintillo), PASEO_FIELD(panelFull),
                  PASEO_FIELD(panelCuarto), PASEO_FIELD(panelCintillo), PASEO_FIELD(closeButtons))

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

class PublicidadFiller : public engine::Component {
 public:
  engine::Ref<engine::RawImage> image;  // the widget on its own object
  engine::Ref<engine::Button> btn;
  core::PublicidadRef publicidad;  // the banner last taken; none until then

  // Opens what the banner leads to: its place, its web page or its full-size picture.
  void Tap();

  PASEO_COMPONENT(PublicidadFiller, PASEO_FIELD(btn))

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;
  void OnFixedStep() override;

 private:
  void ClearPicture();
};

}  // namespace screens
