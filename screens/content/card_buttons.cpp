#include "screens/content/card_buttons.hpp"

#include "core/catalogue_records.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/content/phone_call.hpp"

namespace screens {

namespace {

// Null while the services do not exist, so callers test it before opening anything.
core::Utilities* Links() {
  auto& services = core::SingletonManager::singleton;
  return services ? services->UTL.get() : nullptr;
}

// The card's text for the button, or null when the card has no place.
template <class Member>
const core::OptionalText* CardText(const engine::Ref<PlaceFiller>& PF, Member member) {
  if (!PF || !PF->lugar) return nullptr;
  return &((*PF->lugar).*member);
}

// Hides the button when the card's place has nothing for it to open.
template <class Member, class Button>
void ShowFor(Button& self, Member member) {
  if (!self.btn || !self.PF) return;
  const core::OptionalText* text = CardText(self.PF, member);
  ShowControl(self.btn->object(), text && IsSet(*text), *self.PF);
}

template <class Member, class Button>
void Bind(Button& self, Member member) {
  if (!self.btn) return;
  // The listener holds the button component by reference, so the component must live as long as
  // the listener can be called.
  self.btn->AddListener([&self] { self.Click(); });
  ShowFor(self, member);
}

// Goes through the card itself and then all its descendants, so a button may sit at any depth of
// the card's layout.
template <class Button>
void RefreshAll(const engine::SceneObject& card) {
  for (std::size_t i = 0; i < card.component_count(); ++i)
    if (auto* b = dynamic_cast<Button*>(&card.component(i))) b->Refresh();
  for (std::size_t i = 0; i < card.child_count(); ++i) RefreshAll<Button>(card.child(i));
}

}  // namespace

// Shown when the card's place has a number to call, the second phone when it has no first.
void ShowCall(callBtn& self) {
  if (!self.btn || !self.PF) return;
  const bool number = self.PF->lugar && IsSet(CallNumber(*self.PF->lugar));
  ShowControl(self.btn->object(), number, *self.PF);
}

void callBtn::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Click(); });
  ShowCall(*this);
}

void callBtn::Refresh() {
  if (enabled()) ShowCall(*this);
}

void callBtn::OnHide() {
  // Acts only when the component itself was switched off; when the card is merely hidden, the
  // button keeps its state.
  if (!enabled() && btn && PF) ShowControl(btn->object(), false, *PF);
}

void callBtn::Click() {
  // Switched off on cards that take no calls; the handler may have been bound before that.
  if (!enabled() || !PF || !PF->lugar) return;
  const core::OptionalText tel = CallNumber(*PF->lugar);
  if (!IsSet(tel)) return;
  CallPlace(tel.str());
}

void WebBtn::OnFirstFrame() {
  Bind(*this, &core::Lugar::webpage);
}

void WebBtn::Refresh() {
  ShowFor(*this, &core::Lugar::webpage);
}

void WebBtn::Click() {
  const core::OptionalText* page = CardText(PF, &core::Lugar::webpage);
  if (!page || !IsSet(*page)) return;
  if (core::Utilities* utl = Links()) utl->OpenWeb(WithSecureScheme(page->view()));
}

void OpenMapsLink::OnFirstFrame() {
  Bind(*this, &core::Lugar::maps_url);
}

void OpenMapsLink::Refresh() {
  ShowFor(*this, &core::Lugar::maps_url);
}

void OpenMapsLink::Click() {
  const core::OptionalText* link = CardText(PF, &core::Lugar::maps_url);
  if (!link || !IsSet(*link)) return;
  if (core::Utilities* utl = Links()) utl->OpenWeb(WithSecureScheme(link->view()));
}

void RefreshCardButtons(const engine::SceneObject& card) {
  RefreshAll<callBtn>(card);
  RefreshAll<WebBtn>(card);
  RefreshAll<OpenMapsLink>(card);
}

}  // namespace screens
