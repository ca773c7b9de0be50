/*
 * Opens advertising banners on a timer and fills them with the banner the data store holds. The
 * manager counts fixed steps while no banner is open, then draws a kind, opens its panel and sends
 * the request. The filler makes no call to the manager: it polls currentPublicidad, takes a record
 * that is not yet marked updated, and keeps it for Tap.
 */
#include "screens/content/publicidad.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "engine/world.hpp"
#include "platform/device.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

// With full 0.2 and quarter 0.5, a draw of 0.1 gives the full screen, 0.3 the quarter and 0.7 the
// strip, so the quarter's share is 0.3, not 0.5.
BannerKind BannerFor(float draw, float full, float quarter) {
  if (draw < full) return BannerKind::kFull;
  if (draw < quarter) return BannerKind::kQuarter;
  return BannerKind::kStrip;
}

void PublicidadManager::OnFirstFrame() {
  desactivarPublicidad();
  for (const engine::Ref<engine::Button>& close : closeButtons)
    if (close) close->AddListener([this] { desactivarPublicidad(); });
}

// The timer needs no reset here: it went to zero when the banner opened and stands still while
// isOn is true.
void PublicidadManager::desactivarPublicidad() {
  isOn = false;
  for (const engine::Ref<engine::SceneObject>& panel : {panelFull, panelCuarto, panelCintillo})
    if (panel) panel->SetActive(false);
}

double PublicidadManager::NextDueTime() const {
  if (isOn) return engine::Component::NextDueTime();
  const float step = static_cast<float>(world().clock().fixed_step);
  // Counts with the same timer, limit and float step as OnFixedStep; a change to the counting
  // there must be made here too.
  return world().TimeOfFixedStep(engine::FixedStepsUntil(timer, time_between_anuncios, step));
}

void PublicidadManager::OnFixedStep() {
  if (isOn) return;
  timer += static_cast<float>(world().clock().fixed_step);
  // The limit must be passed, not just reached: with a limit of 30 and steps of 0.5, step 60
  // returns here and step 61 opens the banner.
  if (timer <= time_between_anuncios) return;
  timer = 0;
  auto& services = core::SingletonManager::singleton;
  core::Platform* phone = services && services->UTL ? services->UTL->platform : nullptr;
  // Without a platform the draw is 0, which opens the full screen whenever probabilidad_full is
  // above 0.
  rand = phone ? phone->device.random.Value() : 0;
  const BannerKind kind = BannerFor(rand, probabilidad_full, probabilidad_cuarto);
  const engine::Ref<engine::SceneObject>& panel = kind == BannerKind::kFull      ? panelFull
                                                  : kind == BannerKind::kQuarter ? panelCuarto
                                                                                 : panelCintillo;
  if (panel) panel->SetActive(true);
  // The enum's number is what the request carries, so renumbering BannerKind changes which banner
  // is asked for.
  if (services && services->RS) services->RS->GetPublicidad(static_cast<int>(kind));
  isOn = true;
}

void PublicidadFiller::OnCreate() {
  image = GetComponent<engine::RawImage>();
  if (btn) btn->AddListener([this] { Tap(); });
}

void PublicidadFiller::OnShow() {
  ClearPicture();
}

void PublicidadFiller::OnHide() {
  ClearPicture();
}

void PublicidadFiller::ClearPicture() {
  if (!image) return;
  image->texture = nullptr;
  // Black, as while a picture loads, rather than a bare white panel.
  image->color = engine::Color::Black();
}

void PublicidadFiller::OnFixedStep() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  const core::PublicidadRef& current = services->DM->currentPublicidad;
  if (!current || current->updated) return;
  publicidad = current;
  // The mark is set on the shared record itself, so later steps skip it and the picture is
  // requested once.
  publicidad->updated = true;
  if (!image) return;
  if (IsSet(publicidad->url)) {
    if (services->RS) StartTask(services->RS->setImage(publicidad->url.str(), image));
  } else {
    // No picture address: black, as a picture that cannot be had, rather than asking for "NONE".
    image->color = engine::Color::Black();
  }
}

void PublicidadFiller::Tap() {
  if (!publicidad) return;
  const core::Publicidad& p = *publicidad;
  auto& services = core::SingletonManager::singleton;
  if (!services) return;
  // Both -1 and 0 mean no place. A banner with lugarID 0, webpage "default" and a set urlPhoto
  // passes the first two branches and opens the photo.
  if (p.lugarID != -1 && p.lugarID != 0) {
    LogLine("1");
    if (services->RS) services->RS->GetPlace(std::to_string(p.lugarID));
  } else if (IsSet(p.webpage) && p.webpage != "default") {
    LogLine("2");
    if (services->UTL) services->UTL->OpenWeb(WithSecureScheme(p.webpage.view()));
  } else if (IsSet(p.urlPhoto)) {
    LogLine("3");
    if (services->UTL) services->UTL->openImage(p.urlPhoto.str());
  }
}

}  // namespace screens
