/*
 * Keeps tiles as files, one per hashed key, inside a disk cache with a byte budget. Write puts a
 * header line before the tile's bytes, holding the key and, where possible, its validators; Read
 * checks that header before it trusts the rest. Public calls first pass through WaitForStart, so
 * the cache has gone idle once before its contents are asked for.
 */
#include "platform/tile_store.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"

namespace platform {
namespace {

constexpr const char* kSuffix = ".tile";

// FNV-1a: a stable name for a key, the same on every run.
std::string FileName(const std::string& key) {
  // Gives 16 zero-padded hex digits whatever the key's length or characters. Two keys can share a
  // hash, which is why the file repeats the key.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : key) hash = (hash ^ c) * 0x100000001b3ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name + std::string(kSuffix);
}

}  // namespace

DiskTileStore::DiskTileStore(std::string directory, std::uint64_t budget_bytes)
    : cache_(std::move(directory), budget_bytes) {}

void DiskTileStore::WaitForStart() {
  if (started_) return;
  cache_.WaitIdle();
  started_ = true;
}

std::optional<StoredTile> DiskTileStore::Read(const std::string& key) {
  WaitForStart();
  const std::string name = FileName(key);
  if (!cache_.Holds(name)) return std::nullopt;
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(cache_.PathOf(name));
  // The file starts with its key, then its validators after a tab, and a newline; anything
  // else is not this key's tile.
  if (!bytes.ok() || bytes->size() <= key.size() ||
      std::memcmp(bytes->data(), key.data(), key.size()) != 0)
    return std::nullopt;
  const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(key.size());
  const auto end = std::find(first, bytes->end(), '\n');
  // The byte after the key must end it: a file for "a/12" begins with "a/1" too, but its next byte
  // is '2', so it is refused for that key.
  if (end == bytes->end() || (first != end && *first != '\t')) return std::nullopt;
  StoredTile tile;
  if (first != end) {
    const std::string line(first + 1, end);
    // With no tab at all, a is npos, a + 1 wraps to 0, and the second search fails as well;
    // testing b therefore covers both.
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (b == std::string::npos) return std::nullopt;
    tile.validators.etag = line.substr(0, a);
    tile.validators.last_modified = line.substr(a + 1, b - a - 1);
    const std::string fresh = line.substr(b + 1);
    const auto [end, ec] =
        std::from_chars(fresh.data(), fresh.data() + fresh.size(), tile.validators.fresh_until);
    // The number must fill its field: "12x" parses as 12 but stops at the x, and counts as a miss.
    if (ec != std::errc() || end != fresh.data() + fresh.size()) return std::nullopt;
  }
  cache_.Used(name);
  // `end` is again the newline's iterator, the parsing one having gone out of scope. Header and
  // newline go, leaving the tile's bytes.
  bytes->erase(bytes->begin(), end + 1);
  tile.bytes = std::move(bytes.value());
  return tile;
}

Status DiskTileStore::Write(const std::string& key, std::span<const std::uint8_t> bytes,
                            const TileValidators& validators) {
  WaitForStart();
  std::string line = key;
  // A value that would break the line is not kept: the tile is then kept for good.
  const auto fits = [](const std::string& v) { return v.find_first_of("\t\n\r") == v.npos; };
  if (!validators.empty() && fits(validators.etag) && fits(validators.last_modified))
    line += '\t' + validators.etag + '\t' + validators.last_modified + '\t' +
            std::to_string(validators.fresh_until);
  line += '\n';
  // The header counts against the budget. Key "k" with "e", "m" and 5 makes an 8-byte line, so a
  // 100-byte tile takes 108. Refusing here comes before any disk work, so an earlier file for the
  // key stays.
  const std::uint64_t size = line.size() + bytes.size();
  if (size > cache_.budget())
    return MakeError("a tile of " + std::to_string(size) + " bytes exceeds the budget");
  if (Status made = Files(cache_.directory()).CreateDirectory(cache_.directory()); !made)
    return made;
  const std::string name = FileName(key);
  std::vector<std::uint8_t> file(line.begin(), line.end());
  file.insert(file.end(), bytes.begin(), bytes.end());
  // The name is reserved before the file appears, then settled one way or the other: Release when
  // writing fails, Added with the full size when it succeeds.
  cache_.Reserve(name);
  if (Status written = WriteFileAtomically(cache_.PathOf(name), file, 0600); !written.ok()) {
    cache_.Release(name);
    return written;
  }
  cache_.Added(name, size);
  cache_.WaitIdle();
  return {};
}

std::uint64_t DiskTileStore::bytes_held() {
  WaitForStart();
  return cache_.bytes_held();
}

std::size_t DiskTileStore::tiles_held() {
  WaitForStart();
  return cache_.files_held();
}

}  // namespace platform
