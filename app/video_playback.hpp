#pragma once
// Plays the phone's video player's address on the desktop: the bytes through the app's HTTP
// client (its authorities, caps and offline rules) or from the bounded disk cache of videos
// seen before, decoded on a thread of their own, the pictures handed to the player as they fall
// due. A video that cannot be fetched or decoded shows as unavailable, with one log line.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/tile_store.hpp"
#include "platform/video_decoder.hpp"
#include "platform/video_player.hpp"
#include "platform/worker_thread.hpp"

namespace app {
class VideoSound;
}

namespace app {

// The most a video's bytes may grow to; past it the video is unavailable.
inline constexpr std::size_t kVideoCap = 48u << 20;
// The disk budget of the videos seen before.
inline constexpr std::uint64_t kVideoCacheBytes = 96ull << 20;

struct VideoPlaybackConfig {
  std::chrono::milliseconds timeout{30000};
  std::size_t body_cap = kVideoCap;
  // The largest picture handed over: the carousel's size on the phone's screen.
  int max_width = 720;
  int max_height = 608;
};

// What the runtime moves along each frame for the phone's video player. The desktop's is
// VideoPlayback; the page plays videos in an element of its own and has none.
class VideoDriver {
 public:
  virtual ~VideoDriver() = default;
  virtual void Frame(double dt) = 0;
  virtual bool busy() const = 0;
};

class VideoPlayback : public VideoDriver {
 public:
  // `cache` may be null: then nothing is kept on disk.
  VideoPlayback(platform::VideoPlayer& player, platform::Http& http, platform::Log& log,
                platform::DiskTileStore* cache, VideoPlaybackConfig config = {});
  ~VideoPlayback() override;
  VideoPlayback(const VideoPlayback&) = delete;
  VideoPlayback& operator=(const VideoPlayback&) = delete;

  // Once per frame on the UI thread, `dt` seconds after the last.
  void Frame(double dt) override;
  // A picture may fall due at the next frame: the loop must not rest.
  bool busy() const override;
  // Bytes held for the video being played: its bytes and what the decoder has queued.
  std::size_t bytes_held() const;
  const platform::VideoDecoder* decoder() const { return decoder_.get(); }
  // Where the sound goes when the visitor turns it on; none (headless): the video plays silent.
  void set_sound(std::unique_ptr<VideoSound> sound);

 private:
  struct Lookup;
  void Stop();
  void Start();
  void Downloaded();
  void Decode(std::string bytes);
  void Fail(const std::string& why);
  // Opens or closes the sound as playing, muting and the video's own sound say.
  void FollowSound();
  void EndDecoding();

  platform::VideoPlayer& player_;
  platform::Http& http_;
  platform::Log& log_;
  platform::DiskTileStore* cache_;
  VideoPlaybackConfig config_;
  std::optional<std::string> url_;  // the address being played
  std::shared_ptr<Lookup> lookup_;  // the disk cache's answer, on its way
  platform::HttpHandle download_;
  std::unique_ptr<platform::VideoDecoder> decoder_;
  std::size_t video_bytes_ = 0;
  double clock_ = 0;
  bool failed_ = false;
  std::unique_ptr<VideoSound> sound_;
  bool sound_failed_ = false;  // the device could not be opened: said once
  // Last: the jobs it runs use the cache, and they end before the members above go.
  std::unique_ptr<platform::WorkerThread> disk_;
};

}  // namespace app
