#pragma once
// Field tables: each component type declares, once and next to its members, which fields a
// layout may set. The layout loader and template copies walk these tables; there is no
// per-component parsing or copying code.
//
//   class Title : public engine::Component {
//    public:
//     std::string caption;
//     engine::Ref<engine::Text> label;
//     PASEO_COMPONENT(Title, PASEO_FIELD(caption), PASEO_FIELD(label))
//   };
//   PASEO_REGISTER_COMPONENT(Title);  // in title.cpp, or ComponentRegistry::Global().Add<Title>()

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"

namespace engine {

class Component;
class Graphic;
class SceneObject;

enum class FieldKind {
  kBool,
  kInt,     // int
  kFloat,   // float
  kDouble,  // double
  kString,  // std::string
  kColor,
  kVec2,
  kVec3,
  kEnum,              // an enum with values 0..n-1, written by name
  kObjectRef,         // Ref<SceneObject>; also used for templates
  kComponentRef,      // Ref<SomeComponent>
  kSprite,            // Sprite, loaded from an asset path
  kTexture,           // std::shared_ptr<Texture>, loaded from an asset path
  kObjectRefList,     // std::vector<Ref<SceneObject>>
  kComponentRefList,  // std::vector<Ref<SomeComponent>>
  kStringList,        // std::vector<std::string>
};

std::string_view FieldKindName(FieldKind kind);

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  void* (*address)(Component&) = nullptr;  // the member inside a component of the owning type
  // kComponentRef(List): the type a referenced component must have (nullptr: any component).
  // A tag rather than the type itself, so two components may refer to each other.
  const void* target_tag = nullptr;
  // kEnum: value names by index, and access to the member as an int.
  std::span<const std::string_view> enum_names;
  int (*get_enum)(const void*) = nullptr;
  void (*set_enum)(void*, int) = nullptr;
  // Typed helpers over the member's address, so callers never cast it themselves.
  void (*copy)(void* to, const void* from) = nullptr;
  RefBase* (*ref)(void* member) = nullptr;                 // kObjectRef, kComponentRef
  std::size_t (*list_size)(const void* member) = nullptr;  // kObjectRefList, kComponentRefList
  RefBase* (*list_at)(void* member, std::size_t index) = nullptr;
  void (*list_resize)(void* member, std::size_t size) = nullptr;
};

struct ComponentType {
  std::string_view name;
  std::vector<FieldInfo> fields;
  std::unique_ptr<Component> (*create)() = nullptr;
  const void* tag = nullptr;       // TypeTag<T>::id of the component class
  const void* base_tag = nullptr;  // the engine base a Ref may also name it by (Graphic)

  // Whether a Ref field with this target tag may point at a component of this type.
  bool Fits(const void* target_tag) const {
    return !target_tag || target_tag == tag || (base_tag && target_tag == base_tag);
  }

  const FieldInfo* FindField(std::string_view field_name) const;
};

namespace detail {

template <class T>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
  using Class = C;
  using Member = M;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
  using Target = T;
};

template <class M>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<M, bool>)
    return FieldKind::kBool;
  else if constexpr (std::is_same_v<M, int>)
    return FieldKind::kInt;
  else if constexpr (std::is_same_v<M, float>)
    return FieldKind::kFloat;
  else if constexpr (std::is_same_v<M, double>)
    return FieldKind::kDouble;
  else if constexpr (std::is_same_v<M, std::string>)
    return FieldKind::kString;
  else if constexpr (std::is_same_v<M, Color>)
    return FieldKind::kColor;
  else if constexpr (std::is_same_v<M, Vec2>)
    return FieldKind::kVec2;
  else if constexpr (std::is_same_v<M, Vec3>)
    return FieldKind::kVec3;
  else if constexpr (std::is_same_v<M, Sprite>)
    return FieldKind::kSprite;
  else if constexpr (std::is_same_v<M, std::shared_ptr<Texture>>)
    return FieldKind::kTexture;
  else if constexpr (std::is_same_v<M, std::vector<std::string>>)
    return FieldKind::kStringList;
  else if constexpr (IsRef<M>::value) {
    if constexpr (std::is_same_v<typename IsRef<M>::Target, SceneObject>)
      return FieldKind::kObjectRef;
    else
      return FieldKind::kComponentRef;
  } else if constexpr (IsRefList<M>::value) {
    if constexpr (std::is_same_v<typename IsRefList<M>::Target, SceneObject>)
      return FieldKind::kObjectRefList;
    else
      return FieldKind::kComponentRefList;
  } else {
    static_assert(std::is_enum_v<M>, "this member type cannot be a layout field");
    return FieldKind::kEnum;
  }
}

}  // namespace detail

// One address per type, available while the type is still incomplete.
template <class T>
struct TypeTag {
  static constexpr char id = 0;
};
template <class T>
constexpr const void* TagOf() {
  if constexpr (std::is_same_v<T, Component>)
    return nullptr;
  else
    return &TypeTag<T>::id;
}

// One table row. `P` is a pointer to the member; enums also need their value names.
template <auto P>
FieldInfo Field(std::string_view name, std::span<const std::string_view> enum_names = {}) {
  using Traits = detail::MemberPointer<decltype(P)>;
  using C = typename Traits::Class;
  using M = typename Traits::Member;
  FieldInfo info;
  info.name = name;
  info.kind = detail::KindOf<M>();
  info.address = [](Component& c) -> void* { return &(static_cast<C&>(c).*P); };
  info.copy = [](void* to, const void* from) {
    *static_cast<M*>(to) = *static_cast<const M*>(from);
  };
  if constexpr (detail::IsRef<M>::value) {
    using T = typename detail::IsRef<M>::Target;
    info.ref = [](void* m) -> RefBase* { return static_cast<M*>(m); };
    if constexpr (!std::is_same_v<T, SceneObject>) info.target_tag = TagOf<T>();
  } else if constexpr (detail::IsRefList<M>::value) {
    using T = typename detail::IsRefList<M>::Target;
    info.list_size = [](const void* m) { return static_cast<const M*>(m)->size(); };
    info.list_at = [](void* m, std::size_t i) -> RefBase* { return &(*static_cast<M*>(m))[i]; };
    info.list_resize = [](void* m, std::size_t n) { static_cast<M*>(m)->resize(n); };
    if constexpr (!std::is_same_v<T, SceneObject>) info.target_tag = TagOf<T>();
  } else if constexpr (std::is_enum_v<M>) {
    info.enum_names = enum_names;
    info.get_enum = [](const void* p) { return static_cast<int>(*static_cast<const M*>(p)); };
    info.set_enum = [](void* p, int v) { *static_cast<M*>(p) = static_cast<M>(v); };
  }
  return info;
}

template <class T>
ComponentType MakeComponentType(std::string_view name, std::vector<FieldInfo> fields) {
  ComponentType type{name, std::move(fields), nullptr, TagOf<T>()};
  if constexpr (std::is_base_of_v<Graphic, T>) type.base_tag = TagOf<Graphic>();
  type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  return type;
}

}  // namespace engine

// Inside a component class: names the type and lists its layout fields.
#define PASEO_COMPONENT(Class, ...)                                \
 public:                                                           \
  using Self [[maybe_unused]] = Class;                             \
  static const ::engine::ComponentType& StaticType() {             \
    static const ::engine::ComponentType type =                    \
        ::engine::MakeComponentType<Class>(#Class, {__VA_ARGS__}); \
    return type;                                                   \
  }                                                                \
  const ::engine::ComponentType& component_type() const override { \
    return StaticType();                                           \
  }

// A field whose layout name is the member's own name.
#define PASEO_FIELD(member) ::engine::Field<&Self::member>(#member)
// A field with a layout name of its own (private members, enums with names).
#define PASEO_FIELD_AS(name, member, ...) \
  ::engine::Field<&Self::member>(name __VA_OPT__(, ) __VA_ARGS__)
