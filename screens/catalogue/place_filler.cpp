#include "screens/catalogue/place_filler.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "screens/catalogue/place_marks.hpp"
#include "screens/content/card_buttons.hpp"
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

bool PhoneShown(const core::OptionalText& t) {
  return t != "NONE" && t.has_value() && t.size() > 0;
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
  if (lugar) Fill();
}

void PlaceFiller::Fill() {
  const core::Lugar& l = *lugar;
  if (nombre) {
    if (Shown(l.name)) nombre->text = l.name.str();
    AppendCost(nombre->text, l.cost);
  }
  if (webpage && Shown(l.webpage)) webpage->text = l.webpage.str();
  if (horario && Shown(l.horario)) horario->text = l.horario.str();
  // Without a phone to show, the line and its icon take no room rather than stand empty.
  const bool phones = PhoneShown(l.telefono1) || PhoneShown(l.telefono2);
  if (telefonos) {
    if (PhoneShown(l.telefono1)) telefonos->text = l.telefono1.str();
    if (PhoneShown(l.telefono2)) telefonos->text += " / " + l.telefono2.str();
    telefonos->object().SetActive(phones);
  }
  if (CallIcon) CallIcon->SetActive(phones);
  if (direccion && Shown(l.direccion)) direccion->text = l.direccion.str();
  ShowPlaceMarks(l, distance, openNow);
  auto& services = core::SingletonManager::singleton;
  if (!services) return;
  if (l.url_photo.has_value() && services->RS && banner)
    StartTask(services->RS->setImage(l.url_photo.str(), banner));
  if (services->DM && TakesNoCalls(*services->DM)) HidePhones();
}

void PlaceFiller::HidePhones() {
  if (telefonos) telefonos->object().SetActive(false);
  if (auto* own = GetComponent<callBtn>()) own->SetEnabled(false);
  if (auto* found = object().GetComponentInChildren<callBtn>(true)) found->SetEnabled(false);
  if (CallIcon) CallIcon->SetActive(false);
}

void PlaceFiller::OnFrame() {
  rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeY);
}

void PlaceFiller::Click() {
  if (lugar && lugar->paquete == core::PAQUETE::ORO) OpenPlace(lugar);
}

}  // namespace screens
