#pragma once
// Layouts as data: a JSON file of objects, their components and field values, read strictly.
// An unknown key, type or field, a value of the wrong kind, or a reference to a missing object
// is an error naming the file and the object path; on any error nothing is added to the world.
//
// {
//   "objects": [
//     { "name": "Canvas", "active": true,
//       "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
//       "components": [ { "type": "Canvas" } ],
//       "children": [
//         { "name": "Title",
//           "components": [ { "type": "Text", "text": "Hola", "color": "#FFFFFF",
//                             "alignment": "MiddleCenter" } ] },
//         { "name": "Go", "components": [ { "type": "Button" },
//                                         { "type": "Image", "sprite": "ui/button.png" } ] } ] } ]
// }
//
// Values: bool, integer, number, string; colours "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in
// 0..1; vectors [x, y] / [x, y, z]; enums by name; sprites and textures by asset path (a
// sprite may be {"path": "...", "rect": [x, y, w, h]}), read through the picture loader;
// object and component references by path, "Canvas/Home/Title" (searched in this file's
// objects, then in the world), or null; a component reference takes the first component of
// the field's type on that object. "enabled": false on a component disables it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace engine {

struct LayoutOptions {
  const ComponentRegistry* registry = nullptr;  // nullptr: ComponentRegistry::Global()
  PictureLoader picture_loader;                 // empty: the world's
  SceneObject* parent = nullptr;                // where the file's objects go; nullptr: roots
};

struct LoadResult {
  std::string error;                      // empty on success
  std::vector<Ref<SceneObject>> objects;  // the file's top-level objects, in file order

  bool ok() const { return error.empty(); }
};

LoadResult LoadLayoutFile(World& world, const std::string& path, const LayoutOptions& options = {});
// `file_name` is only used in error messages.
LoadResult LoadLayoutText(World& world, std::string_view json, std::string_view file_name,
                          const LayoutOptions& options = {});

}  // namespace engine
