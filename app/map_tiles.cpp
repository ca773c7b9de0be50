#include "app/map_tiles.hpp"

#include <algorithm>
#include <limits>

#include "engine/texture.hpp"
#include "platform/log.hpp"
#include "platform/tile_store.hpp"

namespace app {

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
    : http_(http), config_(std::move(config)), store_(store), log_(log) {}

MapTiles::~MapTiles() = default;

std::shared_ptr<engine::Texture> MapTiles::Want(const platform::TileId& tile, double now) {
  Slot& slot = slots_[tile];
  slot.wanted_at = now;
  switch (slot.state) {
    case TileState::kReady:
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
  slot.state = TileState::kLoading;
  if (!store_) {
    QueueDownload(tile, slot);
    return nullptr;
  }
  worker_.Post([this, tile, key = TileUrl(config_.url_template, tile)] {
    Decoded decoded{tile, false, std::nullopt, {}};
    if (std::optional<std::vector<std::uint8_t>> bytes = store_->Read(key)) {
      platform::Result<platform::Picture> picture = platform::DecodePicture(*bytes);
      if (picture.ok()) decoded.picture = std::move(picture.value());
    }
    Hand(std::move(decoded));
  });
  return nullptr;
}

std::shared_ptr<engine::Texture> MapTiles::Held(const platform::TileId& tile) const {
  auto it = slots_.find(tile);
  return it != slots_.end() && it->second.state == TileState::kReady ? it->second.texture : nullptr;
}

TileState MapTiles::state(const platform::TileId& tile) const {
  auto it = slots_.find(tile);
  return it == slots_.end() ? TileState::kMissing : it->second.state;
}

bool MapTiles::busy() const {
  if (!downloads_in_flight_.empty() || !waiting_.empty() || worker_.pending() > 0) return true;
  std::lock_guard lock(handed_mutex_);  // handed back, not taken yet
  return !handed_.empty();
}

void MapTiles::QueueDownload(const platform::TileId& tile, Slot& slot) {
  slot.state = TileState::kLoading;
  waiting_.push_back(tile);
}

void MapTiles::StartDownloads(double now) {
  while (downloads_in_flight_.size() < config_.max_downloads && !waiting_.empty()) {
    const platform::TileId tile = waiting_.front();
    waiting_.pop_front();
    auto it = slots_.find(tile);
    if (it == slots_.end() || it->second.state != TileState::kLoading) continue;
    if (now - it->second.wanted_at > config_.stale_seconds) {
      it->second.state = TileState::kMissing;  // the view moved on; asked again if shown again
      continue;
    }
    ++downloads_;
    downloads_in_flight_.push_back(
        {tile, http_.Get(TileUrl(config_.url_template, tile), config_.timeout)});
  }
}

void MapTiles::Fail(const platform::TileId& tile, Slot& slot, double now, const std::string& why) {
  slot.state = TileState::kFailed;
  slot.retry_at = now + config_.retry_seconds;
  if (log_) log_->WriteError("map tile " + TileUrl(config_.url_template, tile) + ": " + why);
}

void MapTiles::Hand(Decoded decoded) {
  std::lock_guard lock(handed_mutex_);
  handed_.push_back(std::move(decoded));
}

void MapTiles::Keep(const platform::TileId& tile, Slot& slot, platform::Picture picture) {
  auto texture = std::make_shared<engine::Texture>();
  texture->Assign(picture.width, picture.height, std::move(picture.rgba));
  slot.state = TileState::kReady;
  slot.texture = std::move(texture);
  recent_.push_front(tile);
  slot.recent = recent_.begin();
  while (recent_.size() > config_.memory_tiles) {
    slots_.erase(recent_.back());  // asked again, from the store, when next wanted
    recent_.pop_back();
  }
}

double MapTiles::next_retry() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [tile, slot] : slots_)
    if (slot.state == TileState::kFailed && last_poll_ - slot.wanted_at <= config_.stale_seconds)
      due = std::min(due, slot.retry_at);
  return due;
}

void MapTiles::Poll(double now) {
  last_poll_ = now;
  if (store_ && log_) store_->ForwardLog(*log_);
  for (std::size_t i = 0; i < downloads_in_flight_.size();) {
    Download& download = downloads_in_flight_[i];
    if (!download.exchange->done()) {
      ++i;
      continue;
    }
    const platform::HttpExchange& exchange = *download.exchange;
    Slot& slot = slots_[download.tile];
    if (exchange.outcome() != platform::HttpOutcome::Success) {
      Fail(download.tile, slot, now,
           exchange.error().empty() ? "HTTP " + std::to_string(exchange.status())
                                    : exchange.error());
    } else {
      // The bytes go to the worker as data: decoded there, and kept on disk once they decode.
      std::span<const std::uint8_t> body = exchange.bytes();
      worker_.Post([this, tile = download.tile, key = exchange.url(),
                    bytes = std::vector<std::uint8_t>(body.begin(), body.end())] {
        Decoded decoded{tile, true, std::nullopt, {}};
        platform::Result<platform::Picture> picture = platform::DecodePicture(bytes);
        if (picture.ok()) {
          decoded.picture = std::move(picture.value());
          if (store_) store_->Write(key, bytes);
        } else {
          decoded.error = "not a picture: " + picture.error().message;
        }
        Hand(std::move(decoded));
      });
    }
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
    } else if (decoded.downloaded) {
      Fail(decoded.tile, slot, now, decoded.error);
    } else {
      QueueDownload(decoded.tile, slot);  // not in the store, or no good copy there
    }
  }
  StartDownloads(now);
}

}  // namespace app
