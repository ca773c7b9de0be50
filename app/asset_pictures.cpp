/*
 * Builds the loader that turns a picture name into a texture: the path is checked, the file read
 * and decoded, and the pixels moved into the texture. Each step that fails returns a null texture
 * with a message, which names the full path once the check has passed.
 */
#include "app/asset_pictures.hpp"

#include <filesystem>

#include "engine/texture.hpp"
#include "platform/files.hpp"
#include "platform/picture.hpp"

namespace app {
namespace {

bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  // Whole components are compared, so "ui/../a.png" is refused although it would resolve inside,
  // while "a..b.png" passes.
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

engine::PictureLoader MakeAssetPictureLoader(std::string assets_dir) {
  return [dir = std::move(assets_dir)](std::string_view asset_path) -> engine::PictureResult {
    std::filesystem::path relative(asset_path);
    if (!StaysInside(relative))
      return {nullptr, "asset path outside the assets: " + relative.string()};
    std::string full = (std::filesystem::path(dir) / relative).string();
    platform::Files files(dir);
    auto bytes = files.ReadAllBytes(full);
    if (!bytes) return {nullptr, full + ": " + bytes.error().message};
    auto picture = platform::DecodePicture(*bytes);
    if (!picture) return {nullptr, full + ": " + picture.error().message};
    auto texture = std::make_shared<engine::Texture>();
    if (!texture->Assign(picture->width, picture->height, std::move(picture->rgba)))
      return {nullptr, full + ": picture size does not match its pixels"};
    return {texture, ""};
  };
}

}  // namespace app
