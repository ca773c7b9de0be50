#pragma once
// Map tiles kept on disk across runs, within a budget of bytes, the least recently used going
// first when a new tile does not fit.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bounded_file_cache.hpp"
#include "platform/http.hpp"
#include "platform/result.hpp"

namespace platform {

using TileValidators = CacheValidators;

struct StoredTile {
  std::vector<std::uint8_t> bytes;
  TileValidators validators;
};

// Where the tile loader keeps tiles between runs. One thread at a time uses it.
class TileStore {
 public:
  virtual ~TileStore() = default;
  // The tile kept for `key`; nothing when none is (or it cannot be read).
  virtual std::optional<StoredTile> Read(const std::string& key) = 0;
  virtual Status Write(const std::string& key, std::span<const std::uint8_t> bytes,
                       const TileValidators& validators = {}) = 0;
  // Moves what the store would log to `log`; called on the UI thread, which owns the log.
  virtual void ForwardLog(Log&) {}
};

// One file a tile in `directory`, named by a digest of its key and holding the key (and the
// validators, when there are any) on its first line, so two keys never share a tile, kept by a
// BoundedFileCache (its order of use survives a restart). The calls wait for the cache's disk work
// (they run off the UI thread): a Write returns once the tiles it evicted are off the disk.
class DiskTileStore final : public TileStore {
 public:
  DiskTileStore(std::string directory, std::uint64_t budget_bytes);

  std::optional<StoredTile> Read(const std::string& key) override;
  Status Write(const std::string& key, std::span<const std::uint8_t> bytes,
               const TileValidators& validators = {}) override;

  void ForwardLog(Log& log) override { cache_.ForwardLog(log); }

  std::uint64_t bytes_held();  // what the kept files take
  std::size_t tiles_held();

 private:
  void WaitForStart();

  BoundedFileCache cache_;
  bool started_ = false;
};

}  // namespace platform
