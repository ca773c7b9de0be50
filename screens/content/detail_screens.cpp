/*
 * Fills the business, tour and basic detail screens from the place the base class has taken, and
 * binds the buttons each one adds. Each UpdateUI works in a fixed order: texts and buttons are
 * first shown or hidden by what the place has, then the rows are closed up according to what is
 * still visible. The base class calls UpdateUI each time the screen is shown, so every change of
 * layout has to be undone or recomputed for the next place.
 */
#include "screens/content/detail_screens.hpp"

#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/shell/google_maps_placement.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// Touches the active state only when it differs; a button missing from the layout is skipped.
void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
  if (button && button->object().active_self() != shown) button->object().SetActive(shown);
}

// Two buttons laid out side by side in one row: when one is hidden the other spans the room
// of both, so no gap stands where the hidden one was.
void ShareRow(engine::Button* left, engine::Button* right, RowPlaces& places) {
  // Reads the buttons' visibility, so it must run after ShowButton has settled both.
  if (!left || !right) return;
  engine::RectTransform& l = left->object().rect();
  engine::RectTransform& r = right->object().rect();
  // Taken once, before anything here has moved the buttons; taken later, a widened button would
  // pass for the layout's own.
  if (!places.taken) {
    places = {true, l.anchoredPosition, l.sizeDelta, r.anchoredPosition, r.sizeDelta};
  }
  const bool left_shown = left->object().active_self();
  const bool right_shown = right->object().active_self();
  // From the left button's x to the right one's far edge, with x taken as a button's left edge.
  // Left at 20 and right at 140 with width 100 give 140 + 100 - 20 = 220.
  const float span = places.right_position.x + places.right_size.x - places.left_position.x;
  // Both go back to their laid-out places first, so a button widened for the previous place does
  // not stay wide when both are shown again.
  l.anchoredPosition = places.left_position;
  l.sizeDelta = places.left_size;
  r.anchoredPosition = places.right_position;
  r.sizeDelta = places.right_size;
  if (left_shown && !right_shown) l.sizeDelta.x = span;
  // The right button must also move to the left one's x, or the wider button would run past the
  // row's end.
  if (right_shown && !left_shown) {
    r.anchoredPosition.x = places.left_position.x;
    r.sizeDelta.x = span;
  }
}

}  // namespace

void DetallesNegocioController::UpdateUI() {
  const core::Lugar& l = *lugar;
  ShowText(nombre, l.name);
  ShowText(descripcion, l.descripcion);
  ShowText(horario, l.horario);
  ShowText(telefono, PhoneLine(l));
  ShowText(website, l.webpage);
  ShowText(codigoVestimenta, l.codigoVestimenta);
  ShowText(rangoPrecio, l.rangoPrecios);
  ShowText(direccionLarga, l.direccionCompleta);
  ShowButton(menuBtn, IsSet(l.url_menu));
  ShowButton(reserveBtn, l.can_reserve);
  // Comes after both buttons are settled and before the rows close, as it sets widths and x while
  // the rows deal with the room each line takes.
  ShareRow(menuBtn.get(), reserveBtn.get(), menu_reserve_);
  ShowButton(callBtn, IsSet(l.telefono1));
  ShowButton(webBtn, IsSet(l.webpage));
  // Both buttons depend on the address but act differently: mapsBtn searches for it, openMaps asks
  // for directions.
  ShowButton(mapsBtn, IsSet(l.direccionCompleta));
  ShowButton(openMaps, IsSet(l.direccionCompleta));
  CloseEmptyRows();
}

// The rows left empty take no room: what stands below moves up, the content is as much
// shorter, and the live map below it comes into view as much sooner.
void DetallesNegocioController::CloseEmptyRows() {
  // A row closes only when everything in it is hidden: a place with a phone number but no web page
  // or address keeps the first row. The result is the room the closed rows gave up.
  const float taken = rows_.ApplyRows({{ObjectOf(callBtn), ObjectOf(webBtn), ObjectOf(mapsBtn)},
                                       {ObjectOf(menuBtn), ObjectOf(reserveBtn)},
                                       {ObjectOf(openMaps)},
                                       {ObjectOf(openNow), ObjectOf(distance)},
                                       {ObjectOf(horario)},
                                       {ObjectOf(telefono)},
                                       {ObjectOf(website)},
                                       {ObjectOf(codigoVestimenta)},
                                       {ObjectOf(rangoPrecio)},
                                       {ObjectOf(direccionLarga)},
                                       {ObjectOf(descripcion)}});
  SizeMapScroll* map = object().GetComponentInChildren<SizeMapScroll>(true);
  if (!map) return;
  // The laid-out threshold is kept so that each place subtracts from it and not from the last
  // result. With 900 laid out, a place that closes 200 gets 700, and the next one that closes
  // nothing gets 900 again.
  if (!map_threshold_) map_threshold_ = map->threshold;
  map->threshold = *map_threshold_ - taken;
}

// Called once by the base class before the first frame; the call, openMaps and back buttons are
// bound there already.
void DetallesNegocioController::BindOwnButtons() {
  if (menuBtn) {
    menuBtn->AddListener([this] {
      auto& services = core::SingletonManager::singleton;
      if (!lugar || !services || !services->DM) return;
      // Stored before the event is sent, so that whatever opens on it finds this place's menu.
      services->DM->currentMenu = lugar->url_menu;
      SendEvent(event::kOpenMenu);
    });
  }
  if (reserveBtn) reserveBtn->AddListener([] { SendEvent(event::kMakeReservation); });
  if (mapsBtn) mapsBtn->AddListener([this] { SearchInMaps(); });
  if (webBtn) webBtn->AddListener([this] { OpenWebPage(); });
}

void DetallesTour::UpdateUI() {
  const core::Lugar& l = *lugar;
  ShowText(nombre, l.name);
  ShowText(descripcion, l.descripcion);
  ShowText(header, l.HeaderTour);
  ShowText(tours, l.TheirTours);
  ShowButton(callBtn, IsSet(l.telefono1));
  ShowButton(websiteBtn, IsSet(l.webpage));
  ShowButton(openMaps, IsSet(l.direccionCompleta));
  // The room given up is not needed here, as this screen has no map threshold to adjust.
  rows_.ApplyRows({{ObjectOf(callBtn), ObjectOf(websiteBtn)},
                   {ObjectOf(openMaps)},
                   {ObjectOf(openNow), ObjectOf(distance)},
                   {ObjectOf(header)},
                   {ObjectOf(descripcion)},
                   {ObjectOf(tours)}});
}

void DetallesTour::BindOwnButtons() {
  if (websiteBtn) websiteBtn->AddListener([this] { OpenWebPage(); });
}

// Unlike the other two screens this one also has a cover photo, handled last because it does not
// affect the rows.
void InformationDetailsController::UpdateUI() {
  const core::Lugar& l = *lugar;
  ShowText(nombre, l.name);
  ShowText(header, l.HeaderTour);
  ShowText(descripcion, l.descripcion);
  ShowText(direccionLarga, l.direccionCompleta);
  ShowButton(callBtn, IsSet(l.telefono1));
  ShowButton(webBtn, IsSet(l.webpage));
  ShowButton(mapsBtn, IsSet(l.direccionCompleta));
  ShowButton(openMaps, IsSet(l.direccionCompleta));
  // The header, address and marks stand beside the cover: they close up within its column.
  rows_.ApplyRows({{ObjectOf(header)},
                   {ObjectOf(direccionLarga)},
                   {ObjectOf(openNow), ObjectOf(distance)},
                   {ObjectOf(callBtn), ObjectOf(webBtn), ObjectOf(mapsBtn)},
                   {ObjectOf(openMaps)},
                   {ObjectOf(descripcion)}});
  if (!portada) return;
  if (IsSet(l.url_photo)) {
    // Runs as a task of this screen, through the same loader as the carousel's photos.
    LoadPicture(l.url_photo, portada);
  } else {
    // No cover: the previous place's must not stay.
    portada->texture = nullptr;
    // Black with no texture is also how ForgetCarrusel blanks a photo panel.
    portada->color = engine::Color::Black();
  }
}

void InformationDetailsController::BindOwnButtons() {
  if (mapsBtn) mapsBtn->AddListener([this] { SearchInMaps(); });
  if (webBtn) webBtn->AddListener([this] { OpenWebPage(); });
}

}  // namespace screens
