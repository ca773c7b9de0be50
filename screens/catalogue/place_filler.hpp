#pragma once
// One place on a list of cards: the place list, the search results and the tourist-information
// list.

#include <memory>
#include <optional>
#include <string>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "screens/shell/closing_row.hpp"

namespace screens {

// What a place card's layout shows before any place: a fill starts from it. Outside the filler,
// since clang cannot default-construct a nested class with member initialisers in its own
// class's optional member.
struct PlaceCardLook {
  std::string nombre, webpage, horario, telefonos, direccion;
  float direccion_x = 0, direccion_width = 0;
  std::shared_ptr<engine::Texture> banner;
  engine::Color banner_color;
};

class PlaceFiller : public engine::Component {
 public:
  core::LugarRef lugar;  // given by the screen that creates the card
  engine::Ref<engine::RawImage> banner;
  engine::Ref<engine::Text> nombre;
  engine::Ref<engine::Text> webpage;
  engine::Ref<engine::Text> horario;
  engine::Ref<engine::Text> telefonos;
  engine::Ref<engine::Text> direccion;
  float sizeY = 0;  // the card's height; the screens stack cards by it
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::SceneObject> CallIcon;
  // How far the place is and whether it is open now; each hidden when there is nothing to say.
  engine::Ref<engine::Text> distance;
  engine::Ref<engine::Text> openNow;

  // Only cards of the top package open their place.
  void Click();
  // Draws `lugar` over the card as its layout had it, so a card filled before for another
  // place shows nothing of that one. The card fills itself at its first frame.
  void Fill();
  // The card given `place` (a recycled list's card): drawn at once while shown (else at its
  // first frame), its buttons shown again for the new place.
  void Show(const core::LugarRef& place);

  PASEO_COMPONENT(PlaceFiller, PASEO_FIELD(banner), PASEO_FIELD(nombre), PASEO_FIELD(webpage),
                  PASEO_FIELD(horario), PASEO_FIELD(telefonos), PASEO_FIELD(direccion),
                  PASEO_FIELD(sizeY), PASEO_FIELD(btn), PASEO_FIELD(CallIcon),
                  PASEO_FIELD(distance), PASEO_FIELD(openNow))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;
  void OnFrame() override;

 private:
  core::LugarRef drawn_;  // the place the card shows
  // The layout's own texts and look, taken at the first fill.
  std::optional<PlaceCardLook> layout_;
  engine::TaskId banner_load_ = 0;
  ClosingRow phone_row_;

  void ShowPhones(bool shown);
  void PlaceAddress();
};

// Four blanks and one "$" per price level after the name; nothing when the cost is unknown (-1).
void AppendCost(std::string& name, int cost);

}  // namespace screens
