#pragma once
// The call, web and map-link buttons of a place card. Each acts on the place of the card's
// PlaceFiller and is hidden when the place has nothing for it; a card that takes no calls
// switches its callBtn off.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"

namespace screens {

class PlaceFiller;

class callBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<PlaceFiller> PF;

  void Click();  // dials the place's first phone number, else its second
  // Shown when the card's place has a number, unless the card takes no calls.
  void Refresh();

  PASEO_COMPONENT(callBtn, PASEO_FIELD(btn), PASEO_FIELD(PF))

 protected:
  void OnFirstFrame() override;
  // Switched off, the button goes too, rather than staying on the card doing nothing.
  void OnHide() override;
};

class WebBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<PlaceFiller> PF;

  void Click();    // opens the place's web page
  void Refresh();  // shown when the card's place has a web page

  PASEO_COMPONENT(WebBtn, PASEO_FIELD(btn), PASEO_FIELD(PF))

 protected:
  void OnFirstFrame() override;
};

class OpenMapsLink : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<PlaceFiller> PF;

  void Click();    // opens the place's map link
  void Refresh();  // shown when the card's place has a map link

  PASEO_COMPONENT(OpenMapsLink, PASEO_FIELD(btn), PASEO_FIELD(PF))

 protected:
  void OnFirstFrame() override;
};

// The card's buttons shown or hidden again for the place it now holds (a recycled card).
void RefreshCardButtons(const engine::SceneObject& card);

}  // namespace screens
