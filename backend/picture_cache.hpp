#pragma once
// The picture cache: pictures in memory for the run, and on disk across runs as JPEG files under
// "<data directory>/Cache/", each named by a preference entry (key: the picture's cache key,
// value: the file's path relative to the data directory, "Cache/NAME.jpg", so the directory
// can be opened from anywhere or moved, then the server's validators, if it sent any, after
// tabs: "Cache/NAME.jpg\tETAG\tLAST-MODIFIED\tFRESH-UNTIL"). The files are kept within a budget by
// a platform::BoundedFileCache, the least recently used going first.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/picture.hpp"
#include "platform/http.hpp"
#include "platform/result.hpp"

namespace engine {
class Texture;
}

namespace platform {
struct Device;
class Files;
class Log;
class BoundedFileCache;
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
  // Bounds the files and orders them by use; none: the files are kept without a bound.
  platform::BoundedFileCache* disk = nullptr;
};

inline constexpr int kCacheJpegQuality = 75;
// File numbers are drawn from [0, kCacheFileNumbers).
inline constexpr int kCacheFileNumbers = 214748364;

// The address up to its first "?": addresses that differ only in their query share a picture.
std::string CacheKey(std::string_view url);

// "<data directory>/Cache/".
std::string CacheDirectory(const platform::Files& files);

// The name of the cache file an entry's value names: "Cache/NAME" as this version writes it, or
// an earlier version's path (absolute, or relative to the folder that run was started in) when it
// names a file of this data directory's cache folder (`legacy`: worth writing again).
// Nothing for a value that points anywhere else.
struct EntryFile {
  std::string name;
  bool legacy = false;
};
std::optional<EntryFile> FileOfEntry(const platform::Files& files, const std::string& value);
// The value an entry for the cache file `name` holds.
std::string EntryValueOf(const std::string& name, const platform::CacheValidators& validators = {});
// The validators an entry's value carries; empty for one without (or with damaged ones).
platform::CacheValidators ValidatorsOfEntry(const std::string& value);
// The whole path of the file an entry's value names; empty when it names none.
std::string PathOfEntry(const platform::Files& files, const std::string& value);

// JPEG or PNG bytes as a new texture; an error for anything else.
platform::Result<core::Picture> TextureFromBytes(std::span<const std::uint8_t> bytes);

// Encodes `texture` as JPEG, writes it (atomically) to a new file in the cache directory and
// only then points the entry `url_name` at it; the file the entry named before goes (with a
// bound). A failure leaves the entry as it was.
platform::Status SaveImg(const PictureServices& services, const engine::Texture& texture,
                         std::string_view url_name,
                         const platform::CacheValidators& validators = {});
// The key's entry, naming the same file, with new validators (a 304: the file is still good).
platform::Status RefreshEntry(const PictureServices& services, const std::string& key,
                              const platform::CacheValidators& validators);

// The picture in `filePath`; null when the file is missing, unreadable or not a picture.
core::Picture LoadImg(const platform::Files& files, const std::string& filePath);

// Where a caching load found its picture before going to the network.
enum class CacheSource { kMemory, kDisk, kNone };

struct CacheLookup {
  CacheSource source = CacheSource::kNone;
  core::Picture picture;                 // null for kNone
  bool has_entry = false;                // the preference store has an entry for the key
  platform::CacheValidators validators;  // the entry's, for a kDisk hit
};

// Memory first, then the file named by the key's entry (entered into `images` when it loads, and
// marked used). An entry whose file cannot be loaded, or that names none of the cache's, is a
// miss, so the picture is downloaded again and the entry rewritten rather than leaving the widget
// blank for good. An earlier version's entry that names a file of the cache is rewritten in this
// version's form.
CacheLookup FindCached(PictureMap& images, const PictureServices& services, const std::string& key);

}  // namespace backend
