#pragma once

namespace engine {
class ComponentRegistry;
}

namespace core {

// Makes the core's scene components known to the layout loader.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace core
