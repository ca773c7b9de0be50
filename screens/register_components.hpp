#pragma once

#include "engine/registry.hpp"

namespace screens {

// Every screen controller, filler and helper component, so layouts can name them.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace screens
