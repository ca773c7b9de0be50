/*
 * Turns a JSON layout into detached object trees and attaches them once all of them have been
 * built and their references resolved. The builder walks the document depth first, creating
 * objects and components and writing plain values at once, while reference fields go into a queue.
 * The queue is worked off after the last top-level object, since a reference may name something
 * further down the file. Steps report failure as a text, empty for success, and the first failure
 * travels straight up and ends the load.
 */
#include "engine/layout.hpp"

#include <exception>
#include <set>

#include <simdjson.h>

#include "engine/component.hpp"
#include "engine/layout_values.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

namespace dom = simdjson::dom;
using layout_detail::PictureCache;

namespace {

// A reference field, resolved once every object of the file exists.
struct PendingRef {
  std::string where;  // "Canvas/Home: component Button: "
  Component* component;
  const FieldInfo* field;
  dom::element value;
};

// `built` owns the finished top-level trees until Finish moves them into the world, so an error on
// the way drops them together with the builder.
class Builder {
 public:
  Builder(World& world, std::string_view file, const LayoutOptions& options)
      : world_(world),
        file_(file),
        registry_(options.registry ? *options.registry : ComponentRegistry::Global()),
        pictures_(options.picture_loader ? options.picture_loader : world.picture_loader()) {}

  std::string Build(dom::element root);
  std::vector<std::unique_ptr<SceneObject>> built;

 private:
  std::string Object(dom::element e, const std::string& parent_path,
                     std::unique_ptr<SceneObject>& out);
  std::string AddComponent(dom::element e, SceneObject& o, const std::string& path);
  std::string Fields(dom::object fields, const ComponentType& type, Component& c,
                     const std::string& where, bool is_rect);
  std::string Resolve(const PendingRef& ref);
  std::string ResolveOne(const PendingRef& ref, dom::element value, RefBase& out);
  SceneObject* FindObject(std::string_view path) const;

  World& world_;
  std::string file_;
  const ComponentRegistry& registry_;
  PictureCache pictures_;
  std::vector<PendingRef> refs_;
};

std::string Builder::Build(dom::element root) {
  dom::object top;
  if (root.get(top)) return "expected an object at the top";
  dom::array objects;
  bool seen = false;
  for (auto [key, value] : top) {
    if (key != "objects") return "unknown key '" + std::string(key) + "'";
    if (value.get(objects)) return "'objects' must be an array";
    seen = true;
  }
  if (!seen) return "no 'objects'";
  for (dom::element e : objects) {
    std::unique_ptr<SceneObject> o;
    if (auto error = Object(e, "", o); !error.empty()) return error;
    built.push_back(std::move(o));
  }
  for (const PendingRef& ref : refs_)
    if (auto error = Resolve(ref); !error.empty()) return error;
  return {};
}

// Sets `out` as soon as the name is known and fills it key by key in file order. After an error
// `out` may be partly built, and the caller lets it go. Paths grow on the way down: parent
// "Canvas" and name "Home" give "Canvas/Home", which prefixes the error messages below.
std::string Builder::Object(dom::element e, const std::string& parent_path,
                            std::unique_ptr<SceneObject>& out) {
  std::string at = parent_path.empty() ? "" : parent_path + "/";
  dom::object o;
  if (e.get(o)) return (at.empty() ? std::string("objects") : at) + ": expected an object";
  std::string_view name;
  // Looked up ahead of the key loop because the object must exist before another key can be
  // applied, wherever 'name' stands in the file. A '/' is refused since it separates the steps of
  // a reference path.
  if (o["name"].get(name) || name.empty() || name.find('/') != std::string_view::npos)
    return (at.empty() ? std::string("objects") : parent_path) +
           ": an object needs a 'name' without '/'";
  std::string path = at + std::string(name);
  out = world_.CreateDetached(std::string(name));
  for (auto [key, value] : o) {
    std::string error;
    if (key == "name") continue;
    if (key == "active" || key == "keepAcrossScenes") {
      bool flag;
      if (value.get(flag)) return path + ": '" + std::string(key) + "' must be true or false";
      if (key == "active")
        out->SetActive(flag);
      else if (flag)
        out->KeepAcrossScenes();
    } else if (key == "rect") {
      dom::object fields;
      if (value.get(fields)) return path + ": 'rect' must be an object";
      // The rect comes with the object, so its fields are written in place. Passing true makes
      // 'type' and 'enabled' ordinary field names here, without the special meaning they have on
      // other components.
      error = Fields(fields, RectTransform::StaticType(), out->rect(), path + ": rect: ", true);
    } else if (key == "components") {
      dom::array list;
      if (value.get(list)) return path + ": 'components' must be an array";
      // The break leaves only this inner loop; the check after the branches returns the error.
      for (dom::element c : list)
        if (error = AddComponent(c, *out, path); !error.empty()) break;
    } else if (key == "children") {
      dom::array list;
      if (value.get(list)) return path + ": 'children' must be an array";
      for (dom::element c : list) {
        std::unique_ptr<SceneObject> child;
        if (error = Object(c, path, child); !error.empty()) break;
        // A child joins its parent once its own subtree is complete; the parent is still detached
        // at this point.
        world_.Attach(std::move(child), out.get());
      }
    } else {
      error = path + ": unknown key '" + std::string(key) + "'";
    }
    if (!error.empty()) return error;
  }
  return {};
}

std::string Builder::AddComponent(dom::element e, SceneObject& o, const std::string& path) {
  dom::object fields;
  if (e.get(fields)) return path + ": a component must be an object";
  std::string_view type_name;
  if (fields["type"].get(type_name)) return path + ": a component needs a 'type'";
  std::string where = path + ": component " + std::string(type_name) + ": ";
  // Refused by name because the object already has its rect, which is filled from the 'rect' key.
  if (type_name == "RectTransform") return where + "set it with the object's 'rect'";
  const ComponentType* type = registry_.Find(type_name);
  if (!type) return path + ": unknown component type '" + std::string(type_name) + "'";
  std::unique_ptr<Component> made = type->create();
  // Added before its fields are read: queued references keep this component's address, so it must
  // already be in the place where it will stay.
  Component& c = o.AddComponent(std::move(made));
  return Fields(fields, *type, c, where, false);
}

std::string Builder::Fields(dom::object fields, const ComponentType& type, Component& c,
                            const std::string& where, bool is_rect) {
  std::set<std::string_view> seen;
  for (auto [key, value] : fields) {
    // Iterating a simdjson object yields repeated keys one after the other, so without this check
    // the last value would silently win.
    if (!seen.insert(key).second) return where + "field '" + std::string(key) + "' given twice";
    // Already used by AddComponent to choose the type.
    if (!is_rect && key == "type") continue;
    if (!is_rect && key == "enabled") {
      bool flag;
      if (value.get(flag)) return where + "'enabled' must be true or false";
      c.SetEnabled(flag);
      continue;
    }
    const FieldInfo* f = type.FindField(key);
    if (!f) return where + "unknown field '" + std::string(key) + "'";
    if (layout_detail::IsReference(f->kind)) {
      // The queued value is a light handle into the parsed document, not a copy of the data, so it
      // is usable only while the parser lives.
      refs_.push_back({where, &c, f, value});
      continue;
    }
    std::string error = layout_detail::ReadValue(*f, value, f->address(c), pictures_);
    if (!error.empty()) return where + error;
  }
  return {};
}

// Splits off the first step of the path: "Canvas/Home/Title" looks for a top-level "Canvas" and
// asks it for "Home/Title". The first top-level object with that name gives the answer; the world
// is searched only when no name matches.
SceneObject* Builder::FindObject(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (auto& o : built)
    if (o->name() == head) return o->Find(rest);
  return world_.Find(path);
}

// A field with a `ref` accessor holds one reference; otherwise it is a list and the value must be
// an array.
std::string Builder::Resolve(const PendingRef& ref) {
  void* member = ref.field->address(*ref.component);
  std::string name(ref.field->name);
  if (ref.field->ref) return ResolveOne(ref, ref.value, *ref.field->ref(member));
  dom::array list;
  if (ref.value.get(list))
    return ref.where + "field '" + name + "': expected " +
           std::string(FieldKindName(ref.field->kind));
  // Sized once up front, then filled by index. A null item keeps its place as an empty reference,
  // so ["A", null, "B"] gives three entries.
  ref.field->list_resize(member, list.size());
  std::size_t i = 0;
  for (dom::element item : list)
    if (auto error = ResolveOne(ref, item, *ref.field->list_at(member, i++)); !error.empty())
      return error;
  return {};
}

// "Canvas/Home/Title" names an object; for a component field, its first component of the
// field's type, or the one named after a '#': "Canvas/Home/Title#Text".
std::string Builder::ResolveOne(const PendingRef& ref, dom::element value, RefBase& out) {
  std::string field = "field '" + std::string(ref.field->name) + "': ";
  if (value.is_null()) {
    out.reset();
    return {};
  }
  std::string_view text;
  if (value.get(text)) return ref.where + field + "expected an object path or null";
  // Only component references split at '#'; in an object reference it stays part of the path.
  // "Canvas/Title#Text" becomes path "Canvas/Title" and type name "Text".
  bool component = ref.field->kind == FieldKind::kComponentRef ||
                   ref.field->kind == FieldKind::kComponentRefList;
  std::string_view path = text, type_name;
  if (std::size_t hash = text.find('#'); component && hash != std::string_view::npos) {
    path = text.substr(0, hash);
    type_name = text.substr(hash + 1);
  }
  SceneObject* target = FindObject(path);
  if (!target) return ref.where + field + "no object at '" + std::string(path) + "'";
  if (!component) {
    out.assign(target);
    return {};
  }
  for (std::size_t i = 0; i < target->component_count(); ++i) {
    Component& c = target->component(i);
    const ComponentType& t = c.component_type();
    // Both tests must pass, so a name after '#' narrows the choice but cannot override the field's
    // type. On an object with a Text followed by an Image, "#Image" passes over the Text. A field
    // without a target tag accepts nothing unless the type is named.
    bool type_fits = t.Fits(ref.field->target_tag);
    bool name_fits = type_name.empty() ? ref.field->target_tag != nullptr : t.name == type_name;
    if (type_fits && name_fits) {
      out.assign(&c);
      return {};
    }
  }
  // Picks the most exact wording for the message: the name given after '#', else the registered
  // type of the field's tag. Graphic is spelled out for a registry that has no type under its tag.
  const ComponentType* wanted = registry_.FindByTag(ref.field->target_tag);
  std::string wanted_name = !type_name.empty() ? std::string(type_name)
                            : wanted           ? std::string(wanted->name)
                            : ref.field->target_tag == TagOf<Graphic>()
                                ? std::string("Graphic")
                                : std::string("a component named after '#'");
  return ref.where + field + "'" + std::string(path) + "' has no " + wanted_name;
}

LoadResult Finish(World& world, Builder& b, const std::string& error, std::string_view file,
                  const LayoutOptions& options) {
  if (!error.empty()) return {std::string(file) + ": " + error, {}};
  LoadResult result;
  // Attaches in file order, which is also the order of the result. Ownership passes to the world
  // here, leaving the entries of `built` empty.
  for (auto& o : b.built) result.objects.emplace_back(&world.Attach(std::move(o), options.parent));
  return result;
}

}  // namespace

LoadResult LoadLayoutText(World& world, std::string_view json, std::string_view file_name,
                          const LayoutOptions& options) {
  try {
    // Owns the parsed document. Declared before the builder so that it is destroyed after it, as
    // the builder's queue points into that document.
    dom::parser parser;
    dom::element root;
    // simdjson may read a little past the end of its input, so the text is copied into a buffer
    // with the spare bytes it needs.
    simdjson::padded_string text(json);
    if (auto err = parser.parse(text).get(root))
      return {std::string(file_name) + ": malformed JSON: " + simdjson::error_message(err), {}};
    Builder b(world, file_name, options);
    std::string error = b.Build(root);
    return Finish(world, b, error, file_name, options);
  } catch (const std::exception& e) {
    // Turns a standard exception, from a picture loader for instance, into an ordinary error
    // result. Other exception types pass through to the caller.
    return {std::string(file_name) + ": " + e.what(), {}};
  }
}

LoadResult LoadLayoutFile(World& world, const std::string& path, const LayoutOptions& options) {
  simdjson::padded_string text;
  // The path also serves as the file name in later messages.
  if (simdjson::padded_string::load(path).get(text)) return {path + ": cannot read the file", {}};
  return LoadLayoutText(world, std::string_view(text.data(), text.size()), path, options);
}

}  // namespace engine
