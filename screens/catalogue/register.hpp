#pragma once

namespace engine {
class ComponentRegistry;
}

namespace screens {

// The category, place list, favourites and search components, so layouts can name them.
void RegisterCatalogueComponents(engine::ComponentRegistry& registry);

}  // namespace screens
