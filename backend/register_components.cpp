#include "backend/register_components.hpp"

#include "backend/request_system.hpp"
#include "engine/registry.hpp"

namespace backend {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<RequestSystem>();
}

}  // namespace backend
