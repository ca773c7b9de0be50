#include "platform/tile_store.hpp"

#include <cstdio>
#include <cstring>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"

namespace platform {
namespace {

constexpr const char* kSuffix = ".tile";

// FNV-1a: a stable name for a key, the same on every run.
std::string FileName(const std::string& key) {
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

std::optional<std::vector<std::uint8_t>> DiskTileStore::Read(const std::string& key) {
  WaitForStart();
  const std::string name = FileName(key);
  if (!cache_.Holds(name)) return std::nullopt;
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(cache_.PathOf(name));
  // The file starts with its key and a newline; anything else is not this key's tile.
  if (!bytes.ok() || bytes->size() <= key.size() ||
      std::memcmp(bytes->data(), key.data(), key.size()) != 0 || (*bytes)[key.size()] != '\n')
    return std::nullopt;
  cache_.Used(name);
  bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(key.size() + 1));
  return std::move(bytes.value());
}

Status DiskTileStore::Write(const std::string& key, std::span<const std::uint8_t> bytes) {
  WaitForStart();
  const std::uint64_t size = key.size() + 1 + bytes.size();
  if (size > cache_.budget())
    return MakeError("a tile of " + std::to_string(size) + " bytes exceeds the budget");
  if (Status made = Files(cache_.directory()).CreateDirectory(cache_.directory()); !made)
    return made;
  const std::string name = FileName(key);
  std::vector<std::uint8_t> file(key.begin(), key.end());
  file.push_back('\n');
  file.insert(file.end(), bytes.begin(), bytes.end());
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
