#pragma once

namespace engine {
class ComponentRegistry;
}

namespace localization {

// Makes the language service and the widget translator known to the layout loader.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace localization
