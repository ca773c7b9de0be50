/*
 * Runs the life shared by the detail screens. Showing one takes the selected place from the data
 * store, clears what the previous place left, fills the texts and requests the carousel. The reply
 * comes back through the store: OnFixedStep polls needUpdateCarrusel and passes a matching
 * carousel to UpdateCarrusel. Panels follow index the same way: stepping switches them all off and
 * moves index, and the next fixed step activates the one it names.
 */
#include "screens/content/detail_screen.hpp"

#include <optional>

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "platform/native_maps.hpp"
#include "platform/video_player.hpp"
#include "screens/catalogue/place_marks.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/content/phone_call.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

core::SingletonManager* Services() {
  return core::SingletonManager::singleton.get();
}

core::Platform* Phone() {
  core::SingletonManager* s = Services();
  return s && s->UTL ? s->UTL->platform : nullptr;
}

std::optional<std::string> AsOptional(const core::OptionalText& text) {
  if (!text.has_value()) return std::nullopt;
  return text.str();
}

}  // namespace

// A hidden widget keeps its old text, which is replaced before it is shown again.
void ShowText(const engine::Ref<engine::Text>& widget, const core::OptionalText& text) {
  if (!widget) return;
  const bool shown = IsSet(text);
  if (shown) widget->text = text.str();
  if (widget->object().active_self() != shown) widget->object().SetActive(shown);
}

// VP stays null when there is no platform yet, so each use of it tests first.
void DetailScreen::OnCreate() {
  if (core::Platform* phone = Phone()) VP = phone->video;
}

void DetailScreen::OnFirstFrame() {
  if (nextBtn) nextBtn->AddListener([this] { StepForward(); });
  if (lastBtn) lastBtn->AddListener([this] { StepBack(); });
  if (addFavBtn) addFavBtn->AddListener([this] { ToggleFavorito(); });
  if (callBtn) {
    // lugar is read at the click, not at binding, so one listener serves whichever place is shown
    // later.
    callBtn->AddListener([this] {
      if (lugar && IsSet(lugar->telefono1)) CallPlace(lugar->telefono1.str());
    });
  }
  if (openMaps) {
    openMaps->AddListener([this] {
      core::Platform* phone = Phone();
      if (!lugar || !IsSet(lugar->direccionCompleta) || !phone || !phone->maps) return;
      phone->maps->OpenDirections(lugar->direccionCompleta.view(), platform::TravelMode::Driving);
    });
  }
  if (backBtn) backBtn->AddListener([this] { back(); });
  BindOwnButtons();
}

void DetailScreen::OnShow() {
  core::SingletonManager* s = Services();
  if (!s || !s->DM) return;
  core::DataManager& dm = *s->DM;
  // A place must be selected before the screen is shown: lugar is dereferenced from here on
  // without a test.
  lugar = dm.selectedLugar;
  // Nothing of the place shown before may stay beside this one: its panels, nor its photos
  // and video while this place's carousel is on its way.
  DisableAll();
  // Coming back to the same place keeps its carousel and loaded photos on hand until the new reply
  // arrives.
  if (carrusel_place_ != std::to_string(lugar->id)) ForgetCarrusel();
  // Before the screen's own texts: their rows close up around the marks too.
  ShowPlaceMarks(*lugar, distance, openNow);
  UpdateUI();
  // Another place opens at the top; back from its menu or reservation, where it was left.
  starts_.Show(std::to_string(lugar->id), object());
  if (kind_ != Kind::kBasic) index = 0;
  if (s->RS) s->RS->GetCarrusel(std::to_string(lugar->id));
  CopyMapPosition(dm);
  if (kind_ == Kind::kBasic && !favoritoImagen) return;
  // Unmarked unless found. Favourites are matched by id, so a different record of the same place
  // still counts.
  ShowMark(false);
  for (const core::LugarRef& favorito : dm.LugaresFavoritos)
    if (favorito && favorito->id == lugar->id) ShowMark(true);
}

void DetailScreen::OnHide() {
  // The player is the phone's: it would go on playing over the next screen.
  if (VP) VP->Pause();
}

void DetailScreen::OnFixedStep() {
  const std::array<engine::SceneObject*, 6> panels = Panels();
  // Repeated on each step, so code that changes index need not activate a panel itself.
  if (index >= 0 && index < 6 && panels[static_cast<std::size_t>(index)])
    panels[static_cast<std::size_t>(index)]->SetActive(true);
  core::SingletonManager* s = Services();
  if (!s || !s->DM || !s->DM->needUpdateCarrusel) return;
  core::DataManager& dm = *s->DM;
  // A late reply for a place shown before is not this place's carousel.
  if (lugar && dm.currentCarruselPlaceId == std::to_string(lugar->id)) {
    carrusel = dm.currentCarrusel;
    carrusel_place_ = dm.currentCarruselPlaceId;
    UpdateCarrusel();
  }
  // Cleared for another place's reply too, or that reply would be looked at again on each step.
  dm.needUpdateCarrusel = false;
}

void DetailScreen::UpdateCarrusel() {
  if (!carrusel) return;
  DisableAll();
  const core::Carrusel& c = *carrusel;
  if (VP) {
    // Called without a video as well, passing nullopt, so that the previous carousel's address is
    // not simply left in place.
    VP->SetUrl(AsOptional(c.url_video));
    VP->Play();
  }
  const core::OptionalText* photos[] = {&c.url_photo1, &c.url_photo2, &c.url_photo3, &c.url_photo4,
                                        &c.url_photo5};
  const std::array<engine::SceneObject*, 6> panels = Panels();
  for (std::size_t n = 0; n < 5; ++n) {
    // A load still running for the previous carousel must not land on this one's panel.
    if (photo_loads_[n] != 0) StopTask(photo_loads_[n]);
    photo_loads_[n] = 0;
    engine::SceneObject* panel = panels[n + 1];
    if (!panel) continue;
    if (auto* widget = panel->GetComponentInChildren<engine::RawImage>(true))
      photo_loads_[n] = LoadPicture(*photos[n], widget);
  }
  // Slot 0 is counted even without a video, so amount - 1 is the last photo's slot: three photos
  // give 4 and slots 1 to 3. Stepping relies on the photos filling their fields from the first on,
  // without gaps.
  amount = 1;
  if (c.url_video.has_value()) {
    LogLine("Entro a 0");
    index = 0;
  } else {
    index = 1;
  }
  for (std::size_t n = 0; n < 5; ++n) {
    if (!photos[n]->has_value()) continue;
    LogLine("Entro a " + std::to_string(n + 1));
    ++amount;
  }
}

// Pausing here is what stops the video when the visitor steps to a photo. Whoever returns to slot
// 0 has to call Play again.
void DetailScreen::DisableAll() {
  for (engine::SceneObject* panel : Panels())
    if (panel) panel->SetActive(false);
  if (VP) VP->Pause();
}

void DetailScreen::back() {
  SendDetailBack(*this);
}

// With three photos amount is 4: from slot 3, index becomes 4 and wraps to 0 if there is a video,
// else to 1.
void DetailScreen::StepForward() {
  if (!carrusel) return;  // nothing to step through before the first carousel
  DisableAll();
  ++index;
  if (index < amount) return;
  const bool video = carrusel->url_video.has_value();
  if (kind_ == Kind::kBasic) LogLine(video ? "Si video" : "No video");
  if (video) {
    index = 0;
    if (VP) VP->Play();
  } else {
    index = 1;
  }
}

// With a video, slot 1 goes back to 0 and plays, and slot 0 goes to -1 and wraps to the last
// photo. Without one, slot 1 reaches 0 and wraps straight away.
void DetailScreen::StepBack() {
  if (!carrusel) return;
  DisableAll();
  --index;
  if (index > 0) return;
  if (index == 0 && carrusel->url_video.has_value()) {
    if (VP) VP->Play();
    return;
  }
  index = amount - 1;
  // With a video alone amount is 1, so the wrap lands on slot 0 again, and DisableAll has just
  // paused it.
  if (index == 0 && VP) VP->Play();
}

void DetailScreen::ToggleFavorito() {
  core::SingletonManager* s = Services();
  if (!lugar || !s || !s->RS) return;
  // The backend may refuse the change after the visitor moved on to another place; its undo
  // then belongs to that place's mark, not to this screen's.
  const std::int32_t id = lugar->id;
  backend::ScreenCall<bool> mark(this, [this, id](bool favorito) {
    if (lugar && lugar->id == id) ShowMark(favorito);
  });
  s->RS->ToggleFavorito(lugar, isFavorito, std::move(mark));
}

// Returns 0 when no load was started, the value photo_loads_ uses for an idle slot.
engine::TaskId DetailScreen::LoadPicture(const core::OptionalText& url,
                                         engine::Ref<engine::RawImage> widget) {
  core::SingletonManager* s = Services();
  if (!s || !s->RS || !widget) return 0;
  return StartTask(s->RS->setImage(url.str(), std::move(widget)));
}

void DetailScreen::SearchInMaps() {
  core::SingletonManager* s = Services();
  if (lugar && IsSet(lugar->direccionCompleta) && s && s->UTL)
    s->UTL->OpenMaps(lugar->direccionCompleta.str());
}

void DetailScreen::OpenWebPage() {
  core::SingletonManager* s = Services();
  if (lugar && IsSet(lugar->webpage) && s && s->UTL)
    s->UTL->OpenWeb(WithSecureScheme(lugar->webpage.view()));
}

std::array<engine::SceneObject*, 6> DetailScreen::Panels() const {
  return {videoPanel.get(),  photoPanel1.get(), photoPanel2.get(),
          photoPanel3.get(), photoPanel4.get(), photoPanel5.get()};
}

// Dropping carrusel also disables the step buttons and hides the dots until a new one is taken.
// Loads are stopped before the widgets are blanked, or one finishing late could put the old
// place's photo back.
void DetailScreen::ForgetCarrusel() {
  carrusel = nullptr;
  carrusel_place_.clear();
  amount = 0;
  for (engine::TaskId& load : photo_loads_) {
    if (load != 0) StopTask(load);
    load = 0;
  }
  const std::array<engine::SceneObject*, 6> panels = Panels();
  // Starts at 1 because slot 0 is the video panel, which has no photo to blank.
  for (std::size_t n = 1; n < panels.size(); ++n) {
    if (!panels[n]) continue;
    if (auto* widget = panels[n]->GetComponentInChildren<engine::RawImage>(true)) {
      widget->texture = nullptr;
      widget->color = engine::Color::Black();
    }
  }
}

// Flag and sprite change together here, so the value sent by the next toggle agrees with the mark
// on view.
void DetailScreen::ShowMark(bool favorito) {
  isFavorito = favorito;
  if (favoritoImagen) favoritoImagen->sprite = favorito ? IsFavorito : IsNotFavorito;
}

// A basic place needs a nonzero latitude, the other kinds the ORO package. Otherwise the store's
// earlier coordinates stay untouched.
void DetailScreen::CopyMapPosition(core::DataManager& dm) const {
  const bool copy =
      kind_ == Kind::kBasic ? lugar->latitud != 0 : lugar->paquete == core::PAQUETE::ORO;
  if (!copy) return;
  dm.selectedLatitud = lugar->latitud;
  dm.selectedLongitud = lugar->longitud;
}

}  // namespace screens
