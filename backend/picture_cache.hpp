#pragma once
// The picture cache: pictures in memory for the run, and on disk across runs as JPEG files under
// "<data directory>/Cache/", each named by a preference entry (key: the picture's cache key,
// value: the file's path).

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/picture.hpp"
#include "platform/result.hpp"

namespace engine {
class Texture;
}

namespace platform {
struct Device;
class Files;
class Http;
class Log;
class Preferences;
class Random;
}  // namespace platform

namespace backend {

// In-memory pictures by cache key; entries are added, never removed or replaced.
using PictureMap = std::map<std::string, core::Picture>;

// What the picture cache and loaders use of the platform. Everything here outlives the client.
// Without `files` there is no disk cache: pictures are kept in memory only.
struct PictureServices {
  platform::Http* http = nullptr;
  platform::Preferences* preferences = nullptr;
  const platform::Files* files = nullptr;
  platform::Random* random = nullptr;
  platform::Log* log = nullptr;
  // A device without network downloads nothing; none: the network is taken to be there.
  const platform::Device* device = nullptr;
};

inline constexpr int kCacheJpegQuality = 75;
// File numbers are drawn from [0, kCacheFileNumbers).
inline constexpr int kCacheFileNumbers = 214748364;

// The address up to its first "?": addresses that differ only in their query share a picture.
std::string CacheKey(std::string_view url);

// "<data directory>/Cache/".
std::string CacheDirectory(const platform::Files& files);

// JPEG or PNG bytes as a new texture; an error for anything else.
platform::Result<core::Picture> TextureFromBytes(std::span<const std::uint8_t> bytes);

// Encodes `texture` as JPEG, writes it (atomically) to a new file in the cache directory and
// only then points the entry `url_name` at it. A failure leaves the entry as it was.
platform::Status SaveImg(const PictureServices& services, const engine::Texture& texture,
                         std::string_view url_name);

// The picture in `filePath`; null when the file is missing, unreadable or not a picture.
core::Picture LoadImg(const platform::Files& files, const std::string& filePath);

// Where a caching load found its picture before going to the network.
enum class CacheSource { kMemory, kDisk, kNone };

struct CacheLookup {
  CacheSource source = CacheSource::kNone;
  core::Picture picture;   // null for kNone
  bool has_entry = false;  // the preference store has an entry for the key
};

// Memory first, then the file named by the key's entry (entered into `images` when it loads).
// An entry whose file cannot be loaded is a miss, so the picture is downloaded again and the
// entry rewritten rather than leaving the widget blank for good.
CacheLookup FindCached(PictureMap& images, const PictureServices& services, const std::string& key);

}  // namespace backend
