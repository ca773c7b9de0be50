/*
 * Moves one video at a time from its address to pictures on the screen, a step per Frame call. A
 * read of the disk cache comes first, on a miss an HTTP download follows, and either one's bytes
 * go to a decoder. Which of lookup_, download_ and decoder_ is set tells the stage, so Frame polls
 * that one and returns early while it is pending. The disk worker shares only the Lookup with the
 * frame's thread, and the sound device's thread pulls samples straight from the decoder.
 */
#include "app/video_playback.hpp"

#include <mutex>

#include "app/video_sound.hpp"

#include "app/phone.hpp"
#include "app/runtime.hpp"
#include "app/shell.hpp"
#include "app/video_sound.hpp"

namespace app {

// What the disk cache held for an address, filled on the disk thread.
struct VideoPlayback::Lookup {
  // Guards both fields below: the disk job fills them while Frame polls.
  std::mutex mutex;
  bool done = false;
  std::optional<std::string> bytes;
};

VideoPlayback::VideoPlayback(platform::VideoPlayer& player, platform::Http& http,
                             platform::Log& log, platform::DiskTileStore* cache,
                             VideoPlaybackConfig config)
    : player_(player),
      http_(http),
      log_(log),
      cache_(cache),
      config_(config),
      disk_(std::make_unique<platform::WorkerThread>()) {}

VideoPlayback::~VideoPlayback() {
  Stop();
  disk_.reset();  // waits for the disk jobs
}

// The sound goes first: the device's thread reads from the decoder.
void VideoPlayback::EndDecoding() {
  if (sound_) sound_->Stop();
  decoder_.reset();  // ends the decoder's thread
}

// Keeps sound_failed_, so a device that would not open is not tried again for the next video.
void VideoPlayback::Stop() {
  // This does not cancel a posted read: the job holds its own share of the Lookup and fills it
  // unseen.
  lookup_.reset();
  download_.reset();  // aborts a download in flight
  EndDecoding();
  video_bytes_ = 0;
  clock_ = 0;
  failed_ = false;
}

void VideoPlayback::Fail(const std::string& why) {
  // Only Stop clears this, so Frame does not try the same address again until the player's address
  // changes.
  failed_ = true;
  lookup_.reset();
  download_.reset();
  EndDecoding();
  video_bytes_ = 0;
  player_.ShowUnavailable();
  log_.WriteWarning("video " + url_.value_or("") + " not available: " + why);
}

void VideoPlayback::Start() {
  // Without a cache the lookup is born finished and empty, so Frame treats it as a miss and starts
  // the download in the same call.
  if (!cache_) {
    lookup_ = std::make_shared<Lookup>();
    lookup_->done = true;
    return;
  }
  lookup_ = std::make_shared<Lookup>();
  disk_->Post([lookup = lookup_, cache = cache_, url = *url_] {
    // Read before the lock is taken, so Frame can wait for the copying of the bytes but not for
    // the disk.
    std::optional<platform::StoredTile> stored = cache->Read(url);
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (stored) lookup->bytes = std::string(stored->bytes.begin(), stored->bytes.end());
    lookup->done = true;
  });
}

void VideoPlayback::Downloaded() {
  platform::HttpHandle exchange = std::move(download_);
  if (exchange->outcome() != platform::HttpOutcome::Success) {
    // An exchange without error text is reported by its status, for example "HTTP 404".
    Fail(exchange->error().empty() ? "HTTP " + std::to_string(exchange->status())
                                   : exchange->error());
    return;
  }
  std::string bytes = exchange->TakeText();
  // The job needs its own copy because Decode takes the bytes right after. An empty body is not
  // stored, so it cannot come back as a hit.
  if (cache_ && !bytes.empty()) {
    disk_->Post([cache = cache_, url = *url_, copy = bytes] {
      const auto* data = reinterpret_cast<const std::uint8_t*>(copy.data());
      (void)cache->Write(url, std::span<const std::uint8_t>(data, copy.size()), {});
    });
  }
  Decode(std::move(bytes));
}

void VideoPlayback::Decode(std::string bytes) {
  video_bytes_ = bytes.size();
  decoder_ = std::make_unique<platform::VideoDecoder>(std::move(bytes), config_.max_width,
                                                      config_.max_height);
}

void VideoPlayback::Frame(double dt) {
  if (player_.url() != url_) {
    Stop();
    url_ = player_.url();
  }
  // Comes before the early returns so that a pause still closes the device. A decoder made further
  // down gets its sound on the next call.
  FollowSound();
  if (!url_ || url_->empty() || failed_ || !player_.is_playing()) return;
  if (!lookup_ && !download_ && !decoder_) Start();
  if (lookup_) {
    std::optional<std::string> held;
    {
      std::lock_guard<std::mutex> lock(lookup_->mutex);
      if (!lookup_->done) return;
      held = std::move(lookup_->bytes);
    }
    // Reset only after the lock's scope has closed, since the mutex lives in the Lookup and may go
    // with it.
    lookup_.reset();
    if (held) {
      Decode(std::move(*held));
    } else {
      platform::HttpOptions options;
      options.timeout = config_.timeout;
      options.body_cap = config_.body_cap;
      download_ = http_.Get(*url_, options);
    }
  }
  if (download_) {
    if (!download_->done()) return;
    Downloaded();
    if (failed_) return;
  }
  if (!decoder_) return;
  if (std::optional<std::string> why = decoder_->failure()) {
    Fail(*why);
    return;
  }
  // Loading and pauses return before this line, so they skip no pictures: with a dt of 0.02 the
  // fifth decoding frame asks for what is due at 0.1 s.
  clock_ += dt;
  if (std::optional<platform::VideoFrame> frame = decoder_->FrameDue(clock_))
    player_.ShowPicture(frame->width, frame->height, std::move(frame->rgba));
}

void VideoPlayback::set_sound(std::unique_ptr<VideoSound> sound) {
  EndDecoding();
  sound_ = std::move(sound);
}

void VideoPlayback::FollowSound() {
  if (!sound_) return;
  const bool wanted =
      decoder_ && player_.is_playing() && !player_.muted() && !failed_ && decoder_->has_sound();
  if (decoder_) decoder_->SetSoundWanted(wanted && !sound_failed_);
  if (!wanted || sound_failed_) {
    if (sound_->playing()) sound_->Stop();
    return;
  }
  if (sound_->playing()) return;
  // A bare pointer is enough: wanted implies a decoder, and EndDecoding stops the sound before it
  // resets decoder_.
  platform::VideoDecoder* decoder = decoder_.get();
  const std::string error = sound_->Start(
      [decoder](std::int16_t* out, std::size_t count) { return decoder->ReadSamples(out, count); });
  if (!error.empty()) {
    sound_failed_ = true;
    decoder_->SetSoundWanted(false);
    log_.WriteWarning("video sound not available: " + error);
  }
}

// A paused or finished video lets the loop rest, and a download in flight does not count either.
bool VideoPlayback::busy() const {
  return lookup_ != nullptr || (decoder_ && !decoder_->finished() && player_.is_playing());
}

std::size_t VideoPlayback::bytes_held() const {
  return video_bytes_ + (decoder_ ? decoder_->queued_bytes() : 0);
}

void Runtime::StartVideoPlayback(bool cache_usable, bool window) {
  if (cache_usable)
    video_store_ =
        std::make_unique<platform::DiskTileStore>(directories_.cache + "/Videos", kVideoCacheBytes);
  Phone& phone = shell_.phone();
  auto playback =
      std::make_unique<VideoPlayback>(phone.video, http_, phone.log, video_store_.get());
  if (window) playback->set_sound(std::make_unique<VideoSound>());
  video_playback_ = std::move(playback);
}

VideoPlayback* Runtime::video_playback() {
  // The cast checks nothing: it relies on the driver being the VideoPlayback that
  // StartVideoPlayback stored, or null.
  return static_cast<VideoPlayback*>(video_playback_.get());
}

}  // namespace app
