/*
 * Turns a place's record, the device's position and the device's clock into two short texts and
 * puts them into a card's widgets. The distance passes from the destination check through the
 * great-circle length to a formatted text. The opening hours are parsed, compared with the local
 * time, then worded and coloured. A missing input ends either path early with an empty result,
 * which hides the widget. Nothing is kept between calls, so a mark changes only when it is drawn
 * again.
 */
#include "screens/catalogue/place_marks.hpp"

#include <cstdio>

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"

namespace screens {
namespace {

bool Spanish(localization::LENGUAJE lenguaje) {
  return lenguaje == localization::LENGUAJE::SPANISH;
}

// Open in green, closing soon in amber, closed in red, each dark enough to read at 4.5:1 on
// the cards and pages; the layout's colour is not kept.
engine::Color MarkColour(core::OpenState state) {
  switch (state) {
    case core::OpenState::Open:
      return {0.13f, 0.44f, 0.28f, 1};
    case core::OpenState::ClosesSoon:
      return {0.57f, 0.33f, 0.04f, 1};
    default:
      return {0.70f, 0.19f, 0.17f, 1};
  }
}

void ShowMark(const engine::Ref<engine::Text>& widget, std::string text) {
  if (!widget) return;
  // Taken before the move below, after which the content of `text` can no longer be relied on.
  const bool shown = !text.empty();
  widget->text = std::move(text);
  if (widget->object().active_self() != shown) widget->object().SetActive(shown);
}

core::OpenStatus StatusNow(const core::Lugar& lugar) {
  const core::Platform* p = PlatformInUse();
  if (!p || !lugar.horario.has_value()) return {};
  const std::optional<core::OpeningHours> hours = core::ParseOpeningHours(lugar.horario.view());
  if (!hours) return {};
  const platform::LocalDateTime now = p->device.clock.Now();
  // The time is passed as minutes since midnight: 21:30 gives 21 * 60 + 30 = 1290.
  return core::OpenStatusAt(*hours, platform::DayOfWeek(now), now.hour * 60 + now.minute);
}

}  // namespace

std::optional<core::GeoPoint> DevicePositionInDestination() {
  const backend::RequestSystem* rs = Client();
  const core::DataManager* dm = Store();
  if (!rs || !dm || !dm->selectedEstado) return std::nullopt;
  // "NONE" and "NO ONE" say the detection found no destination.
  const core::OptionalText& found = dm->ciudadActual;
  // The names must match exactly: a position read in one destination gives no distances while
  // another is selected.
  if (!found.has_value() || found == "NONE" || found == "NO ONE" ||
      !(dm->selectedEstado->name == found))
    return std::nullopt;
  return core::ReadPosition(core::OptionalText(rs->latitud), core::OptionalText(rs->longitud));
}

std::optional<double> DistanceTo(const core::Lugar& lugar, const core::GeoPoint& from) {
  const std::optional<core::GeoPoint> at = core::ReadPosition(lugar.lat, lugar.lon);
  if (!at) return std::nullopt;
  return core::GreatCircleMetres(from, *at);
}

std::string DistanceMark(const core::Lugar& lugar, localization::LENGUAJE lenguaje) {
  const std::optional<core::GeoPoint> device = DevicePositionInDestination();
  if (!device) return {};
  const std::optional<double> metres = DistanceTo(lugar, *device);
  if (!metres) return {};
  return core::DistanceText(*metres, Spanish(lenguaje) ? ',' : '.');
}

std::string OpenStatusText(const core::OpenStatus& status, localization::LENGUAJE lenguaje) {
  const bool es = Spanish(lenguaje);
  switch (status.state) {
    case core::OpenState::Open:
      return es ? "Abierto ahora" : "Open now";
    case core::OpenState::ClosesSoon: {
      char clock[8];
      // `closes_at` counts minutes, and the hour wraps at 24 so that a close after midnight reads
      // as a clock time: 1320 gives 22:00, 1500 gives 1:00.
      std::snprintf(clock, sizeof clock, "%d:%02d", status.closes_at / 60 % 24,
                    status.closes_at % 60);
      return (es ? "Cierra a las " : "Closes at ") + std::string(clock);
    }
    case core::OpenState::Closed:
      return es ? "Cerrado" : "Closed";
    case core::OpenState::Unknown:
      break;
  }
  return {};
}

void ShowPlaceMarks(const core::Lugar& lugar, const engine::Ref<engine::Text>& distance,
                    const engine::Ref<engine::Text>& open_now) {
  const localization::LENGUAJE lenguaje = CurrentLenguaje();
  ShowMark(distance, DistanceMark(lugar, lenguaje));
  // Without the widget the hours are not parsed, and the colour line below needs it to exist.
  if (!open_now) return;
  const core::OpenStatus status = StatusNow(lugar);
  ShowMark(open_now, OpenStatusText(status, lenguaje));
  // An unknown state gets the closed colour too, but its text is empty, so the widget is already
  // hidden.
  open_now->color = MarkColour(status.state);
}

}  // namespace screens
