#pragma once
// Map tiles kept on disk across runs, within a budget of bytes, the least recently used going
// first when a new tile does not fit.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace platform {

// Where the tile loader keeps tiles between runs. One thread at a time uses it.
class TileStore {
 public:
  virtual ~TileStore() = default;
  // The bytes kept for `key`; nothing when none are (or they cannot be read).
  virtual std::optional<std::vector<std::uint8_t>> Read(const std::string& key) = 0;
  virtual Status Write(const std::string& key, std::span<const std::uint8_t> bytes) = 0;
};

// One file a tile in `directory`, named by a digest of its key and holding the key, so two
// keys never share a tile. A read or write marks the file used (its modification time), so the
// order of use survives a restart.
class DiskTileStore final : public TileStore {
 public:
  DiskTileStore(std::string directory, std::uint64_t budget_bytes);

  std::optional<std::vector<std::uint8_t>> Read(const std::string& key) override;
  Status Write(const std::string& key, std::span<const std::uint8_t> bytes) override;

  std::uint64_t bytes_held();  // what the kept files take
  std::size_t tiles_held();

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::filesystem::file_time_type used;
  };
  void LoadIndex();
  void Touch(const std::string& name, Entry& entry);
  void EvictFor(std::uint64_t incoming);

  std::filesystem::path directory_;
  std::uint64_t budget_;
  bool loaded_ = false;
  std::uint64_t held_ = 0;
  std::map<std::string, Entry> entries_;  // by file name
};

}  // namespace platform
