#pragma once
// The tab bar of the destination's main area: home, favourites, tourist information and
// promotions, each drawn active or inactive.

#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"

namespace screens {

// A declaration is enough for the Ref below; the source file includes the full type to call
// hideSearch.
class QueryPlace;

class MenuCiudadController : public engine::Component {
 public:
  engine::Sprite homeI, favsI, infoI, promoI;
  engine::Sprite homeA, favsA, infoA, promoA;
  engine::Ref<engine::Button> homeBtn, favsBtn, promoBtn, infoBtn;
  engine::Ref<engine::Image> homeImg, favsImg, infoImg, promoImg;
  std::string event_home, event_info, event_favs, event_promo;
  // Optional: without it the tabs still switch, and no search panel is hidden.
  engine::Ref<QueryPlace> QP;

  // Every tab inactive and the search panel hidden.
  void ShutDownAll();

  PASEO_COMPONENT(MenuCiudadController, PASEO_FIELD(homeI), PASEO_FIELD(favsI), PASEO_FIELD(infoI),
                  PASEO_FIELD(promoI), PASEO_FIELD(homeA), PASEO_FIELD(favsA), PASEO_FIELD(infoA),
                  PASEO_FIELD(promoA), PASEO_FIELD(homeBtn), PASEO_FIELD(favsBtn),
                  PASEO_FIELD(promoBtn), PASEO_FIELD(infoBtn), PASEO_FIELD(homeImg),
                  PASEO_FIELD(favsImg), PASEO_FIELD(infoImg), PASEO_FIELD(promoImg),
                  PASEO_FIELD(event_home), PASEO_FIELD(event_info), PASEO_FIELD(event_favs),
                  PASEO_FIELD(event_promo), PASEO_FIELD(QP))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;
  // Back, or anything else that changes the screen, lights the tab of the screen now shown.
  void OnFrame() override;

 private:
  void DimAll();
  // The tab's screen shown at the last frame; empty while another screen is (a list, a place's
  // details), which keeps the tab it was reached from.
  std::string_view tab_screen_;
  void Choose(engine::Ref<engine::Image> img, const engine::Sprite& active,
              const std::string& event);
};

}  // namespace screens
