#pragma once
// Component types by name, for the layout loader. The engine's own widgets are always there;
// app code adds its types with Add<T>() or PASEO_REGISTER_COMPONENT.
//
// A static registrar only runs if its object file is linked: put it in a source that is linked
// anyway, or link the library with $<LINK_LIBRARY:WHOLE_ARCHIVE,...>.

#include <map>
#include <string>
#include <string_view>

#include "engine/fields.hpp"

namespace engine {

class ComponentRegistry {
 public:
  ComponentRegistry();  // holds the engine's widget types
  static ComponentRegistry& Global();

  // False when another type already uses the name; registering the same type twice is fine.
  bool Add(const ComponentType& type);
  template <class T>
  bool Add() {
    return Add(T::StaticType());
  }
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* FindByTag(const void* tag) const;

 private:
  std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace engine

#define PASEO_REGISTER_COMPONENT(Class)                            \
  [[maybe_unused]] static const bool paseo_registered_##Class##_ = \
      ::engine::ComponentRegistry::Global().Add(Class::StaticType())
