#include "platform/tile_store.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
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
    : directory_(std::move(directory)), budget_(budget_bytes) {}

void DiskTileStore::LoadIndex() {
  if (loaded_) return;
  loaded_ = true;
  std::error_code ec;
  for (const fs::directory_entry& file : fs::directory_iterator(directory_, ec)) {
    const std::string name = file.path().filename().string();
    if (!name.ends_with(kSuffix) || !file.is_regular_file(ec)) continue;
    Entry entry{file.file_size(ec), file.last_write_time(ec)};
    if (ec) continue;
    held_ += entry.size;
    entries_[name] = entry;
  }
}

void DiskTileStore::Touch(const std::string& name, Entry& entry) {
  entry.used = fs::file_time_type::clock::now();
  std::error_code ec;
  fs::last_write_time(directory_ / name, entry.used, ec);
}

std::optional<std::vector<std::uint8_t>> DiskTileStore::Read(const std::string& key) {
  LoadIndex();
  const std::string name = FileName(key);
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile((directory_ / name).string());
  // The file starts with its key and a newline; anything else is not this key's tile.
  if (!bytes.ok() || bytes->size() <= key.size() ||
      std::memcmp(bytes->data(), key.data(), key.size()) != 0 || (*bytes)[key.size()] != '\n')
    return std::nullopt;
  Touch(name, it->second);
  bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(key.size() + 1));
  return std::move(bytes.value());
}

void DiskTileStore::EvictFor(std::uint64_t incoming) {
  while (!entries_.empty() && held_ + incoming > budget_) {
    auto oldest = std::min_element(
        entries_.begin(), entries_.end(),
        [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    std::error_code ec;
    fs::remove(directory_ / oldest->first, ec);
    held_ -= oldest->second.size;
    entries_.erase(oldest);
  }
}

Status DiskTileStore::Write(const std::string& key, std::span<const std::uint8_t> bytes) {
  LoadIndex();
  const std::uint64_t size = key.size() + 1 + bytes.size();
  if (size > budget_)
    return MakeError("a tile of " + std::to_string(size) + " bytes exceeds the budget");
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) return MakeError("cannot create " + directory_.string() + ": " + ec.message());
  const std::string name = FileName(key);
  if (auto old = entries_.find(name); old != entries_.end()) {
    held_ -= old->second.size;
    entries_.erase(old);
  }
  EvictFor(size);
  std::vector<std::uint8_t> file(key.begin(), key.end());
  file.push_back('\n');
  file.insert(file.end(), bytes.begin(), bytes.end());
  if (Status written = WriteFileAtomically((directory_ / name).string(), file, 0600); !written.ok())
    return written;
  Entry& entry = entries_[name];
  entry.size = size;
  Touch(name, entry);
  held_ += size;
  return {};
}

std::uint64_t DiskTileStore::bytes_held() {
  LoadIndex();
  return held_;
}

std::size_t DiskTileStore::tiles_held() {
  LoadIndex();
  return entries_.size();
}

}  // namespace platform
