/*
 * Fills one registry by handing it to each group's register function in turn. A new component
 * belongs in its group's function; only a new group needs a call here.
 */
#include "screens/register_components.hpp"

#include "screens/account/register.hpp"
#include "screens/catalogue/register.hpp"
#include "screens/content/register.hpp"
#include "screens/shell/back_controls.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/register.hpp"

namespace screens {

void RegisterComponents(engine::ComponentRegistry& registry) {
  RegisterLayoutHelpers(registry);
  RegisterBackControls(registry);
  RegisterShellComponents(registry);
  RegisterCatalogueComponents(registry);
  RegisterContentComponents(registry);
  RegisterAccountComponents(registry);
}

}  // namespace screens
