#include "backend/picture_cache.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "engine/texture.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/picture.hpp"
#include "platform/preferences.hpp"
#include "platform/random.hpp"

namespace backend {

namespace {

// A drawn number that names an existing file is drawn again, so one picture never overwrites
// another's file; after this many draws the save gives up.
constexpr int kFileNameDraws = 16;

platform::Picture PictureOf(const engine::Texture& texture) {
  return platform::Picture{texture.width(), texture.height(), texture.pixels()};
}

platform::Result<std::string> FreeFilePath(const PictureServices& services,
                                           const std::string& directory) {
  for (int draw = 0; draw < kFileNameDraws; ++draw) {
    std::string path =
        directory + std::to_string(services.random->Range(0, kCacheFileNumbers)) + ".jpg";
    if (!services.files->FileExists(path) && !services.files->DirectoryExists(path)) return path;
  }
  return platform::MakeError("no free file name in " + directory);
}

// The path the key's entry holds, if any; a store that cannot be read counts as no entry.
std::optional<std::string> EntryPath(const PictureServices& services, const std::string& key) {
  auto entry = services.preferences->Get(key);
  if (!entry.ok()) {
    services.log->WriteError("picture cache entry for " + key + ": " + entry.error().message);
    return std::nullopt;
  }
  return std::move(entry.value());
}

}  // namespace

std::string CacheKey(std::string_view url) {
  return std::string(url.substr(0, url.find('?')));
}

std::string CacheDirectory(const platform::Files& files) {
  return files.data_directory() + "/Cache/";
}

platform::Result<core::Picture> TextureFromBytes(std::span<const std::uint8_t> bytes) {
  auto decoded = platform::DecodePicture(bytes);
  if (!decoded.ok()) return decoded.error();
  // Made small and then given the picture's own size, as a decode into a texture does.
  auto texture = engine::Texture::Create(2, 2);
  platform::Picture& picture = decoded.value();
  if (!texture->Assign(picture.width, picture.height, std::move(picture.rgba))) {
    return platform::MakeError("decoded picture has the wrong number of pixels");
  }
  return texture;
}

platform::Status SaveImg(const PictureServices& services, const engine::Texture& texture,
                         std::string_view url_name) {
  auto jpeg = platform::EncodeJpeg(PictureOf(texture), kCacheJpegQuality);
  if (!jpeg.ok()) return jpeg.error();
  const std::string directory = CacheDirectory(*services.files);
  services.log->Write(directory);
  if (!services.files->DirectoryExists(directory)) {
    if (auto made = services.files->CreateDirectory(directory); !made.ok()) return made;
  }
  auto path = FreeFilePath(services, directory);
  if (!path.ok()) return path.error();
  if (auto written = services.files->WriteAllBytes(path.value(), jpeg.value()); !written.ok()) {
    return written;
  }
  return services.preferences->Set(url_name, path.value());
}

core::Picture LoadImg(const platform::Files& files, const std::string& filePath) {
  if (!files.FileExists(filePath)) return nullptr;
  auto bytes = files.ReadAllBytes(filePath);
  if (!bytes.ok()) return nullptr;
  auto texture = TextureFromBytes(bytes.value());
  return texture.ok() ? std::move(texture.value()) : nullptr;
}

CacheLookup FindCached(PictureMap& images, const PictureServices& services,
                       const std::string& key) {
  CacheLookup found;
  // Without a data directory there is no disk cache, so its entries are not asked for.
  const std::optional<std::string> path = services.files ? EntryPath(services, key) : std::nullopt;
  found.has_entry = path.has_value();
  if (auto held = images.find(key); held != images.end()) {
    if (!found.has_entry && services.files) services.log->Write(key);
    found.source = CacheSource::kMemory;
    found.picture = held->second;
    return found;
  }
  if (!path) return found;
  found.picture = LoadImg(*services.files, *path);
  if (!found.picture) {
    services.log->WriteError("cached picture " + *path + " for " + key +
                             " cannot be read; downloading it again");
    return found;
  }
  found.source = CacheSource::kDisk;
  images.emplace(key, found.picture);
  return found;
}

}  // namespace backend
