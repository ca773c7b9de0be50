#pragma once
// Map tiles for the map views: from memory, else the tile store on disk, else the tile server
// through the HTTP client; read and decoded on a worker thread, so no frame waits for a tile. A
// tile not ready is asked for and shows up in a later frame; one that fails (no reply, an HTTP
// error, bytes that are not a picture) is asked again once its retry time has come. A tile the
// server sent with validators ("ETag", "Last-Modified") is kept on disk with them; once its
// freshness has passed it is shown from disk and asked for again with them, and a 304 keeps it.
// A server that keeps failing gives one warning line until it answers again.
//
//   MapTiles tiles(http, {"http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png"}, &store, &log);
//   each frame: tiles.Poll(now); then tiles.Want(tile, now) for every tile a view shows.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.hpp"
#include "platform/picture.hpp"
#include "platform/tile_store.hpp"
#include "platform/web_mercator.hpp"
#include "platform/worker_thread.hpp"

namespace engine {
class Texture;
}
namespace platform {
class Log;
}  // namespace platform

namespace app {

// The template with "{z}", "{x}" and "{y}" replaced by the tile's numbers.
std::string TileUrl(std::string_view url_template, const platform::TileId& tile);

struct MapTilesConfig {
  std::string url_template;
  std::chrono::milliseconds timeout{15000};
  double retry_seconds = 5;        // engine time before a failed tile is asked again
  std::size_t memory_tiles = 160;  // decoded tiles held, the least recently wanted go first
  // Downloads at a time: tile servers ask their users for few connections. The rest wait in
  // the order asked; one no view has wanted for `stale_seconds` is dropped from the wait.
  std::size_t max_downloads = 4;
  double stale_seconds = 1;
  // How long a validated tile is used without asking when the server does not say.
  std::int64_t default_fresh_seconds = 7 * 24 * 3600;
  // Seconds since 1970, for the freshness of stored tiles; the system clock unless set.
  std::function<std::int64_t()> wall_seconds = nullptr;
};

enum class TileState { kMissing, kLoading, kReady, kFailed };

class MapTiles {
 public:
  // `store` and `log` may be null: no disk, no log lines.
  MapTiles(platform::Http& http, MapTilesConfig config, platform::TileStore* store,
           platform::Log* log);
  ~MapTiles();
  MapTiles(const MapTiles&) = delete;
  MapTiles& operator=(const MapTiles&) = delete;

  // The tile's picture when it is held; otherwise null, and the tile is asked for unless it is
  // on its way or failed less than the retry time ago.
  std::shared_ptr<engine::Texture> Want(const platform::TileId& tile, double now);
  // The picture if it is held, asking nothing (coarser or finer tiles standing in).
  std::shared_ptr<engine::Texture> Held(const platform::TileId& tile) const;
  TileState state(const platform::TileId& tile) const;

  // Takes the ended downloads and the worker's results. Call once per frame.
  void Poll(double now);
  // Tiles on their way: downloading, or waiting for the worker.
  bool busy() const;
  // When a failed tile that a view wanted at the last poll may be asked again (engine time);
  // infinity when none waits.
  double next_retry() const;
  std::uint64_t downloads_started() const { return downloads_; }
  std::size_t downloads_in_flight() const { return downloads_in_flight_.size(); }
  const MapTilesConfig& config() const { return config_; }

 private:
  struct Slot {
    TileState state = TileState::kMissing;
    std::shared_ptr<engine::Texture> texture;
    double retry_at = 0;
    double wanted_at = 0;
    std::list<platform::TileId>::iterator recent;  // valid while kReady
  };
  struct Download {
    platform::TileId tile;
    platform::HttpHandle exchange;
    bool revalidating = false;  // the tile is shown from disk meanwhile
  };
  // What a worker job hands back.
  struct Decoded {
    platform::TileId tile;
    bool downloaded = false;                   // else read from the store
    std::optional<platform::Picture> picture;  // none: not in the store, or not a picture
    std::string error;
    // Read from the store past its freshness: to be asked for again with these.
    std::optional<platform::TileValidators> expired;
  };

  void QueueDownload(const platform::TileId& tile, Slot& slot);
  void StartDownloads(double now);
  void Ended(const Download& download, double now);
  void Fail(const platform::TileId& tile, Slot& slot, double now, const std::string& why);
  void ServerFailed(const std::string& why);
  void Keep(const platform::TileId& tile, Slot& slot, platform::Picture picture);
  void Hand(Decoded decoded);

  platform::Http& http_;
  MapTilesConfig config_;
  platform::TileStore* store_;
  platform::Log* log_;
  std::map<platform::TileId, Slot> slots_;
  std::list<platform::TileId> recent_;    // held tiles, most recently wanted first
  std::deque<platform::TileId> waiting_;  // to download, in the order asked
  // Shown tiles to ask for again, with what the store holds of their version.
  std::map<platform::TileId, platform::TileValidators> revalidate_;
  bool server_failing_ = false;  // warned once; said again when it answers
  std::vector<Download> downloads_in_flight_;
  std::uint64_t downloads_ = 0;
  double last_poll_ = 0;
  mutable std::mutex handed_mutex_;
  std::vector<Decoded> handed_;
  platform::WorkerThread worker_;  // last: its jobs use everything above until it stops
};

}  // namespace app
