#pragma once

namespace engine {
class ComponentRegistry;
}

namespace backend {

// Makes the backend's scene components known to the layout loader.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace backend
