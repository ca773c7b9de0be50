/*
 * Turns pictures into files plus preference entries and back again. Saving encodes a texture as
 * JPEG, writes it under a freshly drawn number and then stores an entry under the picture's key,
 * so a lookup goes from key to entry, from entry to file name, and from file to texture. The entry
 * functions are the one place that knows the entry's text form, and writing and parsing must
 * change together. The optional file bound is told about each step, and it needs the reservation
 * before the write and the addition after the entry is set.
 */
#include "backend/picture_cache.hpp"

#include <charconv>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/texture.hpp"
#include "platform/bounded_file_cache.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/picture.hpp"
#include "platform/preferences.hpp"
#include "platform/random.hpp"

namespace backend {

namespace {

namespace fs = std::filesystem;

// A drawn number that names an existing file is drawn again, so one picture never overwrites
// another's file; after this many draws the save gives up.
constexpr int kFileNameDraws = 16;
constexpr std::string_view kCacheFolder = "Cache/";

platform::Picture PictureOf(const engine::Texture& texture) {
  return platform::Picture{texture.width(), texture.height(), texture.pixels()};
}

// Tries random numbers until one names neither a file nor a directory. The name is only free at
// the moment of the test, since nothing is created here, so the caller has to reserve and write it
// straight away. With the limit of 16 draws, a crowded folder ends in an error instead of an
// endless loop.
platform::Result<std::string> FreeFileName(const PictureServices& services,
                                           const std::string& directory) {
  for (int draw = 0; draw < kFileNameDraws; ++draw) {
    std::string name = std::to_string(services.random->Range(0, kCacheFileNumbers)) + ".jpg";
    const std::string path = directory + name;
    if (!services.files->FileExists(path) && !services.files->DirectoryExists(path)) return name;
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
  // The value is itself optional: a readable store with no such key gives nothing here without a
  // log line.
  return std::move(entry.value());
}

}  // namespace

// Without a "?" find gives npos and substr keeps the whole address. For example "a/b.jpg?v=2" and
// "a/b.jpg" both give "a/b.jpg".
std::string CacheKey(std::string_view url) {
  return std::string(url.substr(0, url.find('?')));
}

// The result ends in a slash because kCacheFolder does, so callers append a file name directly.
std::string CacheDirectory(const platform::Files& files) {
  return files.data_directory() + "/" + std::string(kCacheFolder);
}

std::string EntryValueOf(const std::string& name, const platform::CacheValidators& validators) {
  std::string value = std::string(kCacheFolder) + name;
  // Tabs separate the fields, so a validator containing one would shift the fields after it when
  // the entry is parsed. If either text has a tab or a line break, all validators are dropped and
  // the plain "Cache/NAME" form is stored.
  const auto fits = [](const std::string& v) { return v.find_first_of("\t\n\r") == v.npos; };
  if (!validators.empty() && fits(validators.etag) && fits(validators.last_modified))
    value += '\t' + validators.etag + '\t' + validators.last_modified + '\t' +
             std::to_string(validators.fresh_until);
  return value;
}

// Finds the three tabs in turn; once one is missing, npos is passed on as the start and the later
// searches fail too, so testing the last is enough. In "Cache/7.jpg\tE\tL\t99" the tabs stand at
// 11, 13 and 15, which gives "E", "L" and 99.
platform::CacheValidators ValidatorsOfEntry(const std::string& value) {
  const std::size_t a = value.find('\t');
  const std::size_t b = value.find('\t', a == value.npos ? a : a + 1);
  const std::size_t c = value.find('\t', b == value.npos ? b : b + 1);
  if (c == value.npos) return {};
  platform::CacheValidators v{value.substr(a + 1, b - a - 1), value.substr(b + 1, c - b - 1), 0};
  const char* first = value.data() + c + 1;
  const char* last = value.data() + value.size();
  const auto [end, ec] = std::from_chars(first, last, v.fresh_until);
  // The number has to fill the rest of the value: "99x" stops before the end and discards all
  // three validators, not just the time.
  if (ec != std::errc() || end != last) return {};
  return v;
}

std::optional<EntryFile> FileOfEntry(const platform::Files& files, const std::string& entry) {
  const std::string value = entry.substr(0, entry.find('\t'));  // the validators follow
  if (value.starts_with(kCacheFolder)) {
    const std::string name = value.substr(kCacheFolder.size());
    // The name must be a plain one, as it is later appended to the cache directory. A slash, "."
    // or ".." would lead to something other than a file directly inside it; such a value goes on
    // to the stricter path comparison below.
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..")
      return EntryFile{name, false};
  }
  const fs::path path(value);
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // The same folder, whatever way the path reaches it (a link, another working directory).
  std::error_code ec;
  // A bare file name has an empty parent, which stands for the working directory. The comparison
  // asks the file system, so it needs both folders to exist; an error counts as a different folder
  // and the value names nothing.
  if (!fs::equivalent(path.parent_path().empty() ? fs::path(".") : path.parent_path(),
                      CacheDirectory(files), ec) ||
      ec)
    return std::nullopt;
  return EntryFile{name, true};
}

std::string PathOfEntry(const platform::Files& files, const std::string& value) {
  const std::optional<EntryFile> file = FileOfEntry(files, value);
  return file ? CacheDirectory(files) + file->name : std::string();
}

platform::Result<core::Picture> TextureFromBytes(std::span<const std::uint8_t> bytes) {
  auto decoded = platform::DecodePicture(bytes);
  if (!decoded.ok()) return decoded.error();
  // Made small and then given the picture's own size, as a decode into a texture does.
  auto texture = engine::Texture::Create(2, 2);
  platform::Picture& picture = decoded.value();
  // Assign takes over the pixels and refuses a buffer that doesn't match the width and height,
  // which is reported as an error instead of returning the 2 by 2 placeholder.
  if (!texture->Assign(picture.width, picture.height, std::move(picture.rgba))) {
    return platform::MakeError("decoded picture has the wrong number of pixels");
  }
  return texture;
}

// The steps run from the least to the most binding: encode, make the folder, pick a name, write
// the file, set the entry. Stopping at any of them leaves the old entry, and the file it names, in
// place.
platform::Status SaveImg(const PictureServices& services, const engine::Texture& texture,
                         std::string_view url_name, const platform::CacheValidators& validators) {
  auto jpeg = platform::EncodeJpeg(PictureOf(texture), kCacheJpegQuality);
  if (!jpeg.ok()) return jpeg.error();
  const std::string directory = CacheDirectory(*services.files);
  services.log->Write(directory);
  if (!services.files->DirectoryExists(directory)) {
    if (auto made = services.files->CreateDirectory(directory); !made.ok()) return made;
  }
  auto name = FreeFileName(services, directory);
  if (!name.ok()) return name.error();
  platform::BoundedFileCache* disk = services.disk;
  // The bound's upkeep leaves a file alone from before it appears until it is entered.
  if (disk) disk->Reserve(*name);
  const std::string path = directory + *name;
  platform::Status saved = services.files->WriteAllBytes(path, jpeg.value());
  // Read before the entry is set, because afterwards the store would give back the new name and
  // the old file could no longer be found.
  const std::optional<std::string> before =
      saved.ok() && disk ? EntryPath(services, std::string(url_name)) : std::nullopt;
  if (saved.ok()) saved = services.preferences->Set(url_name, EntryValueOf(*name, validators));
  if (!disk) return saved;
  // Covers a failed write and a failed entry alike: the reservation made above has to be given
  // back on both paths.
  if (!saved.ok()) {
    disk->Release(*name);
    return saved;
  }
  disk->Added(*name, jpeg->size());
  // One file a key: the file the entry named until now goes.
  if (before) {
    // The names can be equal when the old file had already vanished from the disk and its number
    // was drawn again; forgetting it then would drop the picture just saved.
    if (const std::optional<EntryFile> old = FileOfEntry(*services.files, *before);
        old && old->name != *name)
      disk->Forget(old->name);
  }
  return saved;
}

platform::Status RefreshEntry(const PictureServices& services, const std::string& key,
                              const platform::CacheValidators& validators) {
  // Without files there are no entries to renew, so this returns before the store is touched.
  if (!services.files) return {};
  const std::optional<std::string> value = EntryPath(services, key);
  const std::optional<EntryFile> file = value ? FileOfEntry(*services.files, *value) : std::nullopt;
  if (!file) return platform::MakeError("no cached picture for " + key);
  return services.preferences->Set(key, EntryValueOf(file->name, validators));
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
    // A hit counts as use, so a picture shown all along keeps its file.
    if (found.has_entry && services.disk) {
      if (const std::optional<EntryFile> file = FileOfEntry(*services.files, *path))
        services.disk->Used(file->name);
    }
    // Validators stay empty for a memory hit; only the disk path below fills them.
    found.source = CacheSource::kMemory;
    found.picture = held->second;
    return found;
  }
  if (!path) return found;
  const std::optional<EntryFile> file = FileOfEntry(*services.files, *path);
  if (!file) {
    services.log->WriteError("cached picture " + *path + " for " + key +
                             " is not in the cache folder; downloading it again");
    return found;
  }
  found.picture = LoadImg(*services.files, CacheDirectory(*services.files) + file->name);
  if (!found.picture) {
    services.log->WriteError("cached picture " + *path + " for " + key +
                             " cannot be read; downloading it again");
    return found;
  }
  found.source = CacheSource::kDisk;
  // Taken from the value read at the start, since the rewrite of a legacy entry below stores the
  // name without validators.
  found.validators = ValidatorsOfEntry(*path);
  images.emplace(key, found.picture);
  if (services.disk) services.disk->Used(file->name);
  if (file->legacy) {
    // Done only after the file has loaded. A failed rewrite is logged and the lookup remains a
    // disk hit, so the old form is met again on a later disk load.
    if (platform::Status rewritten = services.preferences->Set(key, EntryValueOf(file->name));
        !rewritten.ok())
      services.log->WriteError("picture cache entry for " + key + ": " + rewritten.error().message);
  }
  return found;
}

}  // namespace backend
