#include "screens/catalogue/place_filler.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "screens/catalogue/place_marks.hpp"
#include "screens/content/card_buttons.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// The backend numbers of the tourist-information categories and the subcategory whose places
// take no calls.
constexpr int kNoPhoneInfoCategories[] = {1, 8};
constexpr int kNoPhoneSubcategory = 164;

bool Shown(const core::OptionalText& t) {
  return t != "NONE";
}

bool TakesNoCalls(const core::DataManager& dm) {
  for (int id : kNoPhoneInfoCategories)
    if (dm.infoTorusitSelectedCategory->id == id) return true;
  return dm.selectedSubcategoria->id == kNoPhoneSubcategory;
}

}  // namespace

void AppendCost(std::string& name, int cost) {
  if (cost == -1) return;
  name += "    ";
  for (int i = 0; i < cost; ++i) name += '$';
}

void PlaceFiller::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Click(); });
  if (lugar && !layout_) Fill();
}

// A card given another place while its list was hidden draws it when shown again.
void PlaceFiller::OnShow() {
  if (layout_ && lugar && lugar != drawn_) Show(lugar);
}

void PlaceFiller::Show(const core::LugarRef& place) {
  lugar = place;
  if (!lugar || !object().active_in_hierarchy()) return;
  Fill();
  RefreshCardButtons(object());
}

void PlaceFiller::Fill() {
  if (!lugar) return;
  drawn_ = lugar;
  const core::Lugar& l = *lugar;
  if (!layout_) {
    layout_.emplace();
    if (nombre) layout_->nombre = nombre->text;
    if (webpage) layout_->webpage = webpage->text;
    if (horario) layout_->horario = horario->text;
    if (telefonos) layout_->telefonos = telefonos->text;
    if (direccion) {
      layout_->direccion = direccion->text;
      layout_->direccion_x = direccion->rect().anchoredPosition.x;
      layout_->direccion_width = direccion->rect().sizeDelta.x;
    }
    if (banner) {
      layout_->banner = banner->texture;
      layout_->banner_color = banner->color;
    }
  }
  const PlaceCardLook& look = *layout_;
  if (nombre) {
    nombre->text = Shown(l.name) ? l.name.str() : look.nombre;
    AppendCost(nombre->text, l.cost);
  }
  if (webpage) webpage->text = Shown(l.webpage) ? l.webpage.str() : look.webpage;
  if (horario) horario->text = Shown(l.horario) ? l.horario.str() : look.horario;
  const core::OptionalText phones = PhoneLine(l);
  if (telefonos) telefonos->text = phones.has_value() ? phones.str() : look.telefonos;
  if (direccion) direccion->text = Shown(l.direccion) ? l.direccion.str() : look.direccion;
  ShowPlaceMarks(l, distance, openNow);
  PlaceAddress();
  // A picture still on its way for the place shown before must not land on this one.
  if (banner_load_ != 0) StopTask(banner_load_);
  banner_load_ = 0;
  if (banner) {
    banner->texture = look.banner;
    banner->color = look.banner_color;
  }
  auto& services = core::SingletonManager::singleton;
  if (l.url_photo.has_value() && services && services->RS && banner)
    banner_load_ = StartTask(services->RS->setImage(l.url_photo.str(), banner));
  const bool takes_calls = !(services && services->DM && TakesNoCalls(*services->DM));
  ShowPhones(takes_calls && phones.has_value());
  if (auto* found = object().GetComponentInChildren<callBtn>(true)) found->SetEnabled(takes_calls);
}

// The distance stands before the address; without one the address starts in its place, and
// ends where the layout has it.
void PlaceFiller::PlaceAddress() {
  if (!direccion || !distance || !layout_) return;
  const float x =
      distance->object().active_self() ? layout_->direccion_x : distance->rect().anchoredPosition.x;
  engine::RectTransform& r = direccion->rect();
  r.anchoredPosition.x = x;
  r.sizeDelta.x = layout_->direccion_width + (layout_->direccion_x - x);
}

// Without a phone to show, the line and its icon take no room: the lines below close up.
void PlaceFiller::ShowPhones(bool shown) {
  if (telefonos) telefonos->object().SetActive(shown);
  if (CallIcon) CallIcon->SetActive(shown);
  phone_row_.Apply({ObjectOf(telefonos), CallIcon.get()});
}

void PlaceFiller::OnFrame() {
  rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeY);
}

void PlaceFiller::Click() {
  if (lugar && lugar->paquete == core::PAQUETE::ORO) OpenPlace(lugar);
}

}  // namespace screens
