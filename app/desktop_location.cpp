/*
 * Makes GeoClue the phone's location source unless the options already give a position.
 */
#include "app/phone.hpp"
#include "platform/geoclue_location.hpp"

namespace app {

void UseDesktopLocation(const Options& options, Phone& phone) {
  if (options.position) return;
  phone.device.location.set_source(std::make_shared<platform::GeoClueLocation>());
}

}  // namespace app
