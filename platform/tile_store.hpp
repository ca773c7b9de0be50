#pragma once
// Map tiles kept on disk across runs, within a budget of bytes, the least recently used going
// first when a new tile does not fit.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bounded_file_cache.hpp"
#include "platform/result.hpp"

namespace platform {

// Where the tile loader keeps tiles between runs. One thread at a time uses it.
class TileStore {
 public:
  virtual ~TileStore() = default;
  // The bytes kept for `key`; nothing when none are (or they cannot be read).
  virtual std::optional<std::vector<std::uint8_t>> Read(const std::string& key) = 0;
  virtual Status Write(const std::string& key, std::span<const std::uint8_t> bytes) = 0;
  // Moves what the store would log to `log`; called on the UI thread, which owns the log.
  virtual void ForwardLog(Log&) {}
};

// One file a tile in `directory`, named by a digest of its key and holding the key, so two
// keys never share a tile, kept by a BoundedFileCache (its order of use survives a restart).
// The calls wait for the cache's disk work (they run off the UI thread): a Write returns once
// the tiles it evicted are off the disk.
class DiskTileStore final : public TileStore {
 public:
  DiskTileStore(std::string directory, std::uint64_t budget_bytes);

  std::optional<std::vector<std::uint8_t>> Read(const std::string& key) override;
  Status Write(const std::string& key, std::span<const std::uint8_t> bytes) override;

  void ForwardLog(Log& log) override { cache_.ForwardLog(log); }

  std::uint64_t bytes_held();  // what the kept files take
  std::size_t tiles_held();

 private:
  void WaitForStart();

  BoundedFileCache cache_;
  bool started_ = false;
};

}  // namespace platform
