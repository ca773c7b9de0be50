/*
 * Finds component types by name or by tag. The shared registry is built on the first call to
 * Global, with the engine's widgets already in it, so static registrars can use it in any order
 * and app types come after. It stores pointers only, so a registered type must outlive it.
 */
#include "engine/registry.hpp"

#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/scrollbar.hpp"
#include "engine/widgets/text.hpp"

namespace engine {

ComponentRegistry::ComponentRegistry() {
  // Listed here rather than self-registered, so no widget depends on link order.
  Add<Button>();
  Add<Canvas>();
  Add<GridLayout>();
  Add<Image>();
  Add<InputField>();
  Add<RawImage>();
  Add<RectTransform>();
  Add<ScrollRect>();
  Add<Scrollbar>();
  Add<Text>();
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Add(const ComponentType& type) {
  // emplace leaves an existing entry alone, so the first type keeps the name; comparing addresses
  // tells a repeat from a clash.
  auto [it, inserted] = types_.emplace(std::string(type.name), &type);
  return inserted || it->second == &type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::FindByTag(const void* tag) const {
  for (auto& [name, type] : types_)
    if (type->tag == tag) return type;
  return nullptr;
}

}  // namespace engine
