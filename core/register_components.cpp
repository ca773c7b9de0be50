#include "core/register_components.hpp"

#include "core/data_manager.hpp"
#include "engine/registry.hpp"

namespace core {

void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<DataManager>();
}

}  // namespace core
