#pragma once
// Reading one field value of a layout: the JSON element must be of the field's kind. Used by
// the layout loader only.

#include <map>
#include <memory>
#include <string>

#include <simdjson.h>

#include "engine/fields.hpp"
#include "engine/world.hpp"

namespace engine::layout_detail {

// Loads each asset path once per layout.
class PictureCache {
 public:
  explicit PictureCache(PictureLoader loader) : loader_(std::move(loader)) {}
  // The texture, or an error text.
  std::shared_ptr<Texture> Get(const std::string& path, std::string& error);

 private:
  PictureLoader loader_;
  std::map<std::string, std::shared_ptr<Texture>> loaded_;
};

// Writes a plain value (anything but references) into `member`; returns the error text, empty
// on success.
std::string ReadValue(const FieldInfo& field, simdjson::dom::element value, void* member,
                      PictureCache& pictures);

bool IsReference(FieldKind kind);

}  // namespace engine::layout_detail
