#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// The header, tab bar, home, subcategory menu, reservation and maps components, so layouts can
// name them.
void RegisterShellComponents(engine::ComponentRegistry& registry);

}  // namespace screens
