#include "screens/register_components.hpp"

#include "screens/shell/back_controls.hpp"
#include "screens/shell/layout_helpers.hpp"

namespace screens {

void RegisterComponents(engine::ComponentRegistry& registry) {
  RegisterLayoutHelpers(registry);
  RegisterBackControls(registry);
}

}  // namespace screens
