#pragma once
// What the business, tour and basic detail screens share: the place shown, the carousel of one
// video and up to five photos with its step buttons, the favourite mark, and the call,
// directions and back buttons. Each screen adds its texts and buttons (detail_screens.hpp).

#include <array>
#include <string>

#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "screens/shell/closing_row.hpp"
#include "screens/shell/scroll_start.hpp"

namespace platform {
class VideoPlayer;
}
namespace core {
class DataManager;
}

namespace screens {

class DetailScreen : public engine::Component {
 public:
  core::LugarRef lugar;        // the data store's selectedLugar when the screen was shown
  core::CarruselRef carrusel;  // none until a carousel of the shown place has been taken
  int index = 0;               // slot on display: 0 the video, 1 to 5 the photos
  int amount = 0;              // one more than the number of photos
  engine::Ref<engine::SceneObject> videoPanel;
  engine::Ref<engine::SceneObject> photoPanel1, photoPanel2, photoPanel3, photoPanel4, photoPanel5;
  platform::VideoPlayer* VP = nullptr;  // the phone's player, taken at creation
  engine::Ref<engine::Button> nextBtn;
  engine::Ref<engine::Button> lastBtn;
  engine::Ref<engine::Button> addFavBtn;
  engine::Ref<engine::Image> favoritoImagen;
  engine::Sprite IsFavorito;
  engine::Sprite IsNotFavorito;
  bool isFavorito = false;
  engine::Ref<engine::Button> callBtn;
  engine::Ref<engine::Button> openMaps;
  engine::Ref<engine::Button> backBtn;  // bound to back()
  // How far the place is and whether it is open now; each hidden when there is nothing to say.
  engine::Ref<engine::Text> distance;
  engine::Ref<engine::Text> openNow;

  // Fills the texts from `lugar`.
  virtual void UpdateUI() = 0;
  // Takes `carrusel` into the panels and counts its slots.
  void UpdateCarrusel();
  // Deactivates every panel and pauses the player.
  void DisableAll();
  // Sends the back event of the origin flags while the screen is on display.
  void back();

  void StepForward();
  void StepBack();
  void ToggleFavorito();
  // The place whose carousel `carrusel` is ("" when none).
  const std::string& carrusel_place() const { return carrusel_place_; }

 protected:
  enum class Kind { kBusiness, kTour, kBasic };
  explicit DetailScreen(Kind kind) : kind_(kind) {}

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnShow() override;
  void OnHide() override;
  void OnFixedStep() override;

  // The screen's own buttons, bound once before the first frame.
  virtual void BindOwnButtons() {}
  // Loads a picture into the widget with the caching loader, as a task of this screen.
  engine::TaskId LoadPicture(const core::OptionalText& url, engine::Ref<engine::RawImage> widget);
  // Opens `lugar`'s address in the maps search.
  void SearchInMaps();
  // Opens `lugar`'s web page.
  void OpenWebPage();

  // The content's rows: a row whose lines and buttons are all hidden takes no room.
  ClosingRow rows_{ClosingRow::Container::kShrinksToItsView};

 private:
  std::array<engine::SceneObject*, 6> Panels() const;
  void ForgetCarrusel();
  void ShowMark(bool favorito);
  void CopyMapPosition(core::DataManager& dm) const;

  Kind kind_;
  ScrollStart starts_;
  std::string carrusel_place_;
  std::array<engine::TaskId, 5> photo_loads_{};
};

// The field table rows every detail screen shares, for its PASEO_COMPONENT.
#define PASEO_DETAIL_SCREEN_FIELDS                                                              \
  PASEO_FIELD(videoPanel), PASEO_FIELD(photoPanel1), PASEO_FIELD(photoPanel2),                  \
      PASEO_FIELD(photoPanel3), PASEO_FIELD(photoPanel4), PASEO_FIELD(photoPanel5),             \
      PASEO_FIELD(nextBtn), PASEO_FIELD(lastBtn), PASEO_FIELD(addFavBtn),                       \
      PASEO_FIELD(favoritoImagen), PASEO_FIELD(IsFavorito), PASEO_FIELD(IsNotFavorito),         \
      PASEO_FIELD(callBtn), PASEO_FIELD(openMaps), PASEO_FIELD(backBtn), PASEO_FIELD(distance), \
      PASEO_FIELD(openNow)

// Shows a place's text in the widget, or hides the widget when the text is not set.
void ShowText(const engine::Ref<engine::Text>& widget, const core::OptionalText& text);

}  // namespace screens
