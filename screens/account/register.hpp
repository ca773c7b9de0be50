#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// The entry and account screens' components, so layouts can name them.
void RegisterAccountComponents(engine::ComponentRegistry& registry);

}  // namespace screens
