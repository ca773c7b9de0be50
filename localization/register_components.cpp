/*
 * Adds the localization component types to the caller's registry, under which layouts can then
 * name them.
 */
#include "localization/register_components.hpp"

#include "engine/registry.hpp"
#include "localization/change_lenguaje.hpp"
#include "localization/lenguaje_manager.hpp"

namespace localization {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<LenguajeManager>();
  registry.Add<ChangeLenguaje>();
}

}  // namespace localization
