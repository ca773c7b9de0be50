/*
 * Adds the core's four component types to the registry it is given, one call for each, and keeps
 * no state.
 */
#include "core/register_components.hpp"

#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "core/waiting_request.hpp"
#include "engine/registry.hpp"

namespace core {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<DataManager>();
  registry.Add<SingletonManager>();
  registry.Add<Utilities>();
  registry.Add<WaitingRequest>();
}

}  // namespace core
