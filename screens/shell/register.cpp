#include "screens/shell/register.hpp"

#include "engine/registry.hpp"
#include "screens/shell/menu_category_controller.hpp"
#include "screens/shell/menu_ciudad_controller.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"
#include "screens/shell/menu_controller.hpp"
#include "screens/shell/select_state.hpp"

namespace screens {

void RegisterShellComponents(engine::ComponentRegistry& registry) {
  registry.Add<MenuCiudadRealController>();
  registry.Add<selectState>();
  registry.Add<MenuCiudadController>();
  registry.Add<MenuController>();
  registry.Add<MenuCategoryController>();
}

}  // namespace screens
