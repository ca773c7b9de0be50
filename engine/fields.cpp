/*
 * Gives field kinds a readable wording and finds a row of a component type's field table by name.
 */
#include "engine/fields.hpp"

namespace engine {

// The words describe the form of the value, not the C++ type, so float and double share "number".
// "?" is reached just for a value outside the listed kinds.
std::string_view FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kBool:
      return "bool";
    case FieldKind::kInt:
      return "integer";
    case FieldKind::kFloat:
      return "number";
    case FieldKind::kDouble:
      return "number";
    case FieldKind::kString:
      return "string";
    case FieldKind::kColor:
      return "colour";
    case FieldKind::kVec2:
      return "[x, y]";
    case FieldKind::kVec3:
      return "[x, y, z]";
    case FieldKind::kEnum:
      return "name";
    case FieldKind::kObjectRef:
      return "object path";
    case FieldKind::kComponentRef:
      return "component path";
    case FieldKind::kSprite:
      return "sprite path";
    case FieldKind::kTexture:
      return "texture path";
    case FieldKind::kObjectRefList:
      return "list of object paths";
    case FieldKind::kComponentRefList:
      return "list of component paths";
    case FieldKind::kStringList:
      return "list of strings";
  }
  return "?";
}

// The first match wins. The pointer leads into fields, so it is good only until that vector
// changes.
const FieldInfo* ComponentType::FindField(std::string_view field_name) const {
  for (const FieldInfo& f : fields)
    if (f.name == field_name) return &f;
  return nullptr;
}

}  // namespace engine
