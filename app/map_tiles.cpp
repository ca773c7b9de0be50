/*
 * Serves decoded map tiles to the thread that calls Want and Poll. Want notes the tile in its slot
 * and posts a store read to the worker, or queues a download when there is no store; worker jobs
 * pass results back through handed_, and Poll turns them into textures, failures or further
 * downloads. Slots and queues belong to the polling thread; the jobs touch only store_ and, under
 * handed_mutex_, handed_.
 */
#include "app/map_tiles.hpp"

#include <algorithm>
#include <limits>

#include "engine/texture.hpp"
#include "platform/log.hpp"
#include "platform/tile_store.hpp"

namespace app {

// Scans once from left to right. With z 3, x 5 and y 2, "{z}/{x}/{y}.png" gives "3/5/2.png"; a
// brace that starts none of the three placeholders is copied as it is. Want also uses the result
// as the store key, so a changed template no longer finds tiles kept under the old one.
std::string TileUrl(std::string_view url_template, const platform::TileId& tile) {
  std::string url;
  url.reserve(url_template.size() + 16);
  for (std::size_t i = 0; i < url_template.size(); ++i) {
    const std::string_view rest = url_template.substr(i);
    if (rest.starts_with("{z}")) {
      url += std::to_string(tile.z);
    } else if (rest.starts_with("{x}")) {
      url += std::to_string(tile.x);
    } else if (rest.starts_with("{y}")) {
      url += std::to_string(tile.y);
    } else {
      url += url_template[i];
      continue;
    }
    i += 2;
  }
  return url;
}

MapTiles::MapTiles(platform::Http& http, MapTilesConfig config, platform::TileStore* store,
                   platform::Log* log)
    : http_(http), config_(std::move(config)), store_(store), log_(log) {
  // Want and Ended call this without a check, and calling an empty std::function throws.
  if (!config_.wall_seconds) config_.wall_seconds = platform::WallSeconds;
}

MapTiles::~MapTiles() = default;

std::shared_ptr<engine::Texture> MapTiles::Want(const platform::TileId& tile, double now) {
  Slot& slot = slots_[tile];
  // Stamped in every state: StartDownloads and next_retry use it to tell tiles still on view from
  // those left behind.
  slot.wanted_at = now;
  switch (slot.state) {
    case TileState::kReady:
      // splice moves the list node itself, so slot.recent stays valid and no search is needed.
      recent_.splice(recent_.begin(), recent_, slot.recent);
      return slot.texture;
    case TileState::kLoading:
      return nullptr;
    case TileState::kFailed:
      // Straight to the server: the store had no good copy, or the tile would not be here.
      if (now >= slot.retry_at) QueueDownload(tile, slot);
      return nullptr;
    case TileState::kMissing:
      break;
  }
  // Set before the job is posted, so calls in later frames do not post the same read again.
  slot.state = TileState::kLoading;
  if (!store_) {
    QueueDownload(tile, slot);
    return nullptr;
  }
  worker_.Post(
      [this, tile, key = TileUrl(config_.url_template, tile), wall_now = config_.wall_seconds()] {
        Decoded decoded{tile, false, std::nullopt, {}, std::nullopt};
        if (std::optional<platform::StoredTile> stored = store_->Read(key)) {
          platform::Result<platform::Picture> picture = platform::DecodePicture(stored->bytes);
          if (picture.ok()) {
            decoded.picture = std::move(picture.value());
            const platform::TileValidators& v = stored->validators;
            if (v.expired(wall_now)) decoded.expired = v;
          }
        }
        Hand(std::move(decoded));
      });
  return nullptr;
}

// Leaves wanted_at and the order of recent_ alone, so a tile used only through here ages and can
// be evicted.
std::shared_ptr<engine::Texture> MapTiles::Held(const platform::TileId& tile) const {
  auto it = slots_.find(tile);
  return it != slots_.end() && it->second.state == TileState::kReady ? it->second.texture : nullptr;
}

TileState MapTiles::state(const platform::TileId& tile) const {
  auto it = slots_.find(tile);
  return it == slots_.end() ? TileState::kMissing : it->second.state;
}

bool MapTiles::busy() const {
  // The worker is asked before handed_: the other way round, a job that hands over and ends
  // between the two reads would be missed.
  if (!downloads_in_flight_.empty() || !waiting_.empty() || worker_.pending() > 0) return true;
  std::lock_guard lock(handed_mutex_);  // handed back, not taken yet
  return !handed_.empty();
}

void MapTiles::QueueDownload(const platform::TileId& tile, Slot& slot) {
  slot.state = TileState::kLoading;
  waiting_.push_back(tile);
}

// Takes waiting tiles in order until max_downloads are in flight. An entry in revalidate_ marks a
// tile as already shown, so its slot must be kReady; without one it must still be kLoading. Tiles
// whose slot was evicted or changed state meanwhile are dropped and use up no place.
void MapTiles::StartDownloads(double now) {
  while (downloads_in_flight_.size() < config_.max_downloads && !waiting_.empty()) {
    const platform::TileId tile = waiting_.front();
    waiting_.pop_front();
    std::optional<platform::TileValidators> again;
    if (auto node = revalidate_.extract(tile)) again = std::move(node.mapped());
    auto it = slots_.find(tile);
    const TileState expected = again ? TileState::kReady : TileState::kLoading;
    if (it == slots_.end() || it->second.state != expected) continue;
    // With stale_seconds 1, a tile last wanted at 10.0 is still fetched at 11.0 but dropped at
    // 11.5.
    if (now - it->second.wanted_at > config_.stale_seconds) {
      // The view moved on; asked again if shown again (a shown copy, when next read from disk).
      if (!again) it->second.state = TileState::kMissing;
      continue;
    }
    platform::HttpOptions options;
    options.timeout = config_.timeout;
    options.body_cap = platform::kTileCap;
    if (again) options.Revalidate(*again);
    ++downloads_;
    downloads_in_flight_.push_back(
        {tile, http_.Get(TileUrl(config_.url_template, tile), options), again.has_value()});
  }
}

void MapTiles::ServerFailed(const std::string& why) {
  if (server_failing_ || !log_) return;
  server_failing_ = true;
  log_->WriteWarning("map tiles: the tile server fails (" + why +
                     "); tiles it cannot give stay grey until it answers again");
}

// Starts no timer: with retry_seconds 5, a failure at 20 lets the first Want from 25 on queue the
// tile again.
void MapTiles::Fail(const platform::TileId& tile, Slot& slot, double now, const std::string& why) {
  slot.state = TileState::kFailed;
  slot.retry_at = now + config_.retry_seconds;
  ServerFailed(TileUrl(config_.url_template, tile) + ": " + why);
}

// One download ended: a failure, a 304 for a shown tile, or bytes for the worker.
void MapTiles::Ended(const Download& download, double now) {
  const platform::HttpExchange& exchange = *download.exchange;
  if (exchange.outcome() != platform::HttpOutcome::Success) {
    const std::string why =
        exchange.error().empty() ? "HTTP " + std::to_string(exchange.status()) : exchange.error();
    if (exchange.body_over_cap() && log_) log_->WriteError(exchange.url() + ": " + why);
    if (download.revalidating) {
      ServerFailed(exchange.url() + ": " + why);  // the copy from disk stays shown
    } else {
      Fail(download.tile, slots_[download.tile], now, why);
    }
    return;
  }
  if (server_failing_ && log_) log_->Write("map tiles: the tile server answers again");
  server_failing_ = false;
  platform::TileValidators validators =
      exchange.validators(config_.wall_seconds(), config_.default_fresh_seconds);
  if (download.revalidating && exchange.not_modified()) {
    // Still good: the stored copy stays, fresh again.
    if (store_)
      worker_.Post([this, key = exchange.url(), validators]() mutable {
        std::optional<platform::StoredTile> stored = store_->Read(key);
        if (!stored) return;
        // Without this, a 304 that brings no validators would wipe the stored ones on the rewrite.
        if (validators.empty()) {
          validators.etag = stored->validators.etag;
          validators.last_modified = stored->validators.last_modified;
        }
        store_->Write(key, stored->bytes, validators);
      });
    return;
  }
  // The bytes go to the worker as data: decoded there, and kept on disk once they decode.
  std::span<const std::uint8_t> body = exchange.bytes();
  // The bytes are copied because Poll drops the download as soon as Ended returns, while the job
  // may run later.
  worker_.Post([this, tile = download.tile, key = exchange.url(), validators,
                revalidating = download.revalidating,
                bytes = std::vector<std::uint8_t>(body.begin(), body.end())] {
    Decoded decoded{tile, true, std::nullopt, {}, std::nullopt};
    platform::Result<platform::Picture> picture = platform::DecodePicture(bytes);
    if (picture.ok()) {
      decoded.picture = std::move(picture.value());
      // Written only after decoding, so bytes that are no picture do not replace a good copy on
      // disk.
      if (store_) store_->Write(key, bytes, validators);
    } else {
      decoded.error = "not a picture: " + picture.error().message;
      // A new version that is no picture leaves the shown copy alone.
      if (revalidating) decoded.downloaded = false;
    }
    Hand(std::move(decoded));
  });
}

void MapTiles::Hand(Decoded decoded) {
  std::lock_guard lock(handed_mutex_);
  handed_.push_back(std::move(decoded));
}

void MapTiles::Keep(const platform::TileId& tile, Slot& slot, platform::Picture picture) {
  auto texture = std::make_shared<engine::Texture>();
  texture->Assign(picture.width, picture.height, std::move(picture.rgba));
  // The tile already has its node in recent_; a second one would outlive the slot once eviction
  // took the first.
  if (slot.state == TileState::kReady) {  // a new version of a shown tile
    slot.texture = std::move(texture);
    return;
  }
  slot.state = TileState::kReady;
  slot.texture = std::move(texture);
  recent_.push_front(tile);
  slot.recent = recent_.begin();
  while (recent_.size() > config_.memory_tiles) {
    // The slot goes first, since its key is read from the list node. A texture handed out earlier
    // lives on through its shared_ptr.
    slots_.erase(recent_.back());  // asked again, from the store, when next wanted
    recent_.pop_back();
  }
}

// Measures against the last poll, so failed tiles that have left the view do not keep a caller
// waiting for their retry.
double MapTiles::next_retry() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [tile, slot] : slots_)
    if (slot.state == TileState::kFailed && last_poll_ - slot.wanted_at <= config_.stale_seconds)
      due = std::min(due, slot.retry_at);
  return due;
}

// New downloads start last, so places freed and tiles queued earlier in the same call are used at
// once.
void MapTiles::Poll(double now) {
  last_poll_ = now;
  if (store_ && log_) store_->ForwardLog(*log_);
  for (std::size_t i = 0; i < downloads_in_flight_.size();) {
    if (!downloads_in_flight_[i].exchange->done()) {
      ++i;
      continue;
    }
    Ended(downloads_in_flight_[i], now);
    // The last entry fills the gap and i stays: with [a, b, c] and a done, c is checked next, then
    // b.
    downloads_in_flight_[i] = std::move(downloads_in_flight_.back());
    downloads_in_flight_.pop_back();
  }

  std::vector<Decoded> handed;
  {
    std::lock_guard lock(handed_mutex_);
    handed.swap(handed_);
  }
  for (Decoded& decoded : handed) {
    Slot& slot = slots_[decoded.tile];
    if (decoded.picture) {
      Keep(decoded.tile, slot, std::move(*decoded.picture));
      if (decoded.expired) {  // shown from disk meanwhile
        // Keep has just made the slot kReady, the state StartDownloads expects for a tile with an
        // entry here.
        revalidate_[decoded.tile] = std::move(*decoded.expired);
        waiting_.push_back(decoded.tile);
      }
    } else if (decoded.downloaded) {
      Fail(decoded.tile, slot, now, decoded.error);
    } else if (slot.state == TileState::kReady) {
      ServerFailed(decoded.error);  // a new version that is no picture; the shown one stays
    } else {
      QueueDownload(decoded.tile, slot);  // not in the store, or no good copy there
    }
  }
  StartDownloads(now);
}

}  // namespace app
