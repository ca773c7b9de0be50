/*
 * Keeps the carousel's dots, the video object and the player's picture in step with the detail
 * screens and the phone's player by polling them: nothing here is notified of a change. The dots
 * read index, amount and carrusel from a DetailScreen on each fixed step, while the picture and
 * the sound label read the player on each frame. State flows one way, except that a click on the
 * sound button writes to the player.
 */
#include "screens/content/carousel_parts.hpp"

#include <algorithm>

#include "core/platform.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "platform/video_player.hpp"
#include "screens/account/account_services.hpp"
#include "screens/content/detail_screens.hpp"

namespace screens {

namespace {

void SetActive(engine::SceneObject* object, bool active) {
  if (object && object->active_self() != active) object->SetActive(active);
}

void EnableImage(engine::SceneObject* dot, bool enabled) {
  if (!dot) return;
  if (auto* image = dot->GetComponent<engine::Image>()) image->SetEnabled(enabled);
}

}  // namespace

// With no screen set, index keeps its value and only the lighting below runs.
void CarruselVisual::OnFixedStep() {
  const DetailScreen* screens[] = {DNC.get(), DT.get(), IDC.get()};
  for (const DetailScreen* screen : screens) {
    if (!screen) continue;
    if (!screen->carrusel) {
      // No carousel of the shown place yet: the previous place's dots must not stay.
      for (engine::SceneObject* dot : Lit()) SetActive(dot, false);
      for (engine::SceneObject* dot : Unlit()) SetActive(dot, false);
      return;
    }
    Follow(*screen);
  }
  // The dot lit at the previous step has to go out before the current one lights. The range test
  // guards the array: index 5, the last photo, has no dot.
  shutdownAll();
  if (index >= 0 && index <= 4) EnableImage(Lit()[static_cast<std::size_t>(index)], true);
}

// With a video and two photos amount is 3, so dots 1 to 3 show. With two photos and no video
// amount is still 3, and hiding dot 1 leaves dots 2 and 3 for slots 1 and 2.
void CarruselVisual::Follow(const DetailScreen& screen) {
  index = screen.index;
  // Five dots for up to six slots: with more slots than dots every dot is shown, and the
  // last photo lights none.
  const int shown = screen.amount < 1 ? 0 : std::min(screen.amount, 5);
  const std::array<engine::SceneObject*, 5> lit = Lit();
  const std::array<engine::SceneObject*, 5> unlit = Unlit();
  for (int k = 0; k < 5; ++k) {
    SetActive(lit[static_cast<std::size_t>(k)], k < shown);
    SetActive(unlit[static_cast<std::size_t>(k)], k < shown);
  }
  // Must follow the loop, which would otherwise show dot 1 again.
  if (!screen.carrusel->url_video.has_value()) {
    SetActive(lit[0], false);
    SetActive(unlit[0], false);
  }
}

void CarruselVisual::shutdownAll() {
  for (engine::SceneObject* dot : Lit()) EnableImage(dot, false);
}

std::array<engine::SceneObject*, 5> CarruselVisual::Lit() const {
  return {on1.get(), on2.get(), on3.get(), on4.get(), on5.get()};
}

std::array<engine::SceneObject*, 5> CarruselVisual::Unlit() const {
  return {off1.get(), off2.get(), off3.get(), off4.get(), off5.get()};
}

void MarVideo::OnFixedStep() {
  if (!video) return;
  // Set once, to what switching it off and back on for each active screen would leave.
  bool on = false;
  for (const engine::Ref<engine::SceneObject>& screen : pantallasActivas)
    if (screen && screen->active_self()) on = true;
  SetActive(video.get(), on);
}

void VideoSurface::OnFrame() {
  if (!picture) return;
  // Has to come before the first write to the widget below, or the layout's wording would be lost.
  if (!idle_text_) idle_text_ = picture->text;
  core::Platform* phone = PlatformInUse();
  const platform::VideoPlayer* player = phone ? phone->video : nullptr;
  const platform::VideoShown shown = player ? player->shown() : platform::VideoShown::kNothing;
  std::string text = *idle_text_;
  std::shared_ptr<engine::Texture> shows;
  if (shown == platform::VideoShown::kPicture) {
    const platform::VideoPicture& latest = player->picture();
    if (!texture_) texture_ = std::make_shared<engine::Texture>();
    // The serial advances only when the texture took the pixels, so a failed Assign is tried again
    // on the next frame and an unchanged picture is not copied twice.
    if (latest.serial != serial_ &&
        texture_->Assign(latest.width, latest.height, platform::PixelBytes(latest.rgba)))
      serial_ = latest.serial;
    shows = texture_;
    text.clear();
  } else if (shown == platform::VideoShown::kUnavailable) {
    if (poster) shows = poster->texture;
    text = CurrentLenguaje() == localization::LENGUAJE::SPANISH ? "V\u00EDdeo no disponible"
                                                                : "Video not available";
  } else if (player && player->is_showing_video()) {
    text = "\u25B6 " + *player->url();
  }
  // In the states without a picture or poster, shows is null and the frame is switched off.
  if (frame) {
    if (frame->texture != shows) frame->texture = shows;
    frame->SetEnabled(shows != nullptr);
  }
  if (picture->text != text) picture->text = std::move(text);
}

void VideoMute::OnFirstFrame() {
  if (auto* button = GetComponent<engine::Button>())
    button->AddListener([] {
      core::Platform* phone = PlatformInUse();
      if (phone && phone->video) phone->video->SetMuted(!phone->video->muted());
    });
}

void VideoMute::OnFrame() {
  if (!label) return;
  core::Platform* phone = PlatformInUse();
  // No phone or no player counts as muted. The label names what a click will do, not the present
  // state.
  const bool muted = !phone || !phone->video || phone->video->muted();
  const bool spanish = CurrentLenguaje() == localization::LENGUAJE::SPANISH;
  std::string text =
      muted ? (spanish ? "ACTIVAR SONIDO" : "SOUND ON") : (spanish ? "SILENCIAR" : "MUTE");
  if (label->text != text) label->text = std::move(text);
}

}  // namespace screens
