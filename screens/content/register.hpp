#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// The place details, tourist information, promotions and advertising components, the place
// slider and the place card buttons, so layouts can name them.
void RegisterContentComponents(engine::ComponentRegistry& registry);

}  // namespace screens
