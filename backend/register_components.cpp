/*
 * Adds RequestSystem and FacebookManager to the registry by type; a further backend component
 * needs its own line.
 */
#include "backend/register_components.hpp"

#include "backend/facebook_manager.hpp"
#include "backend/request_system.hpp"
#include "engine/registry.hpp"

namespace backend {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<RequestSystem>();
  registry.Add<FacebookManager>();
}

}  // namespace backend
