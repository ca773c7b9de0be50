/*
 * Fills the registry it is handed with the shell's component types, one Add call for each. A class
 * declared in one of these headers is not registered by being included: a new shell component
 * needs its own line below before a layout can name it. Some headers supply more than one type, so
 * the two lists are not meant to match in length.
 */
#include "screens/shell/register.hpp"

#include "engine/registry.hpp"
#include "screens/shell/calendar_controller.hpp"
#include "screens/shell/calendar_day_button.hpp"
#include "screens/shell/google_maps_controller.hpp"
#include "screens/shell/google_maps_placement.hpp"
#include "screens/shell/map_details_controller.hpp"
#include "screens/shell/map_list_controller.hpp"
#include "screens/shell/menu_category_controller.hpp"
#include "screens/shell/menu_ciudad_controller.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"
#include "screens/shell/menu_controller.hpp"
#include "screens/shell/offline_states.hpp"
#include "screens/shell/reservacion_controller.hpp"
#include "screens/shell/reservacion_hour_selector.hpp"
#include "screens/shell/select_state.hpp"

namespace screens {

void RegisterShellComponents(engine::ComponentRegistry& registry) {
  registry.Add<MenuCiudadRealController>();
  registry.Add<selectState>();
  registry.Add<MenuCiudadController>();
  registry.Add<MenuController>();
  registry.Add<MenuCategoryController>();
  registry.Add<ReservacionController>();
  registry.Add<CalendarController>();
  registry.Add<DayButton>();
  registry.Add<HourSelector>();
  registry.Add<MapListController>();
  registry.Add<MapPrefabFiller>();
  registry.Add<MapDetailsController>();
  registry.Add<Zooming>();
  registry.Add<GoogleMapsController>();
  registry.Add<OnMenu>();
  registry.Add<SizeMapScroll>();
  registry.Add<ScrollMap>();
  // Both types come from offline_states.hpp and are added separately, since one goes on the header
  // and the other on a screen.
  registry.Add<OfflineBar>();
  registry.Add<RetryMessage>();
}

}  // namespace screens
