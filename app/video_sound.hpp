#pragma once
// The video's sound through SDL's audio device: opened while a video with sound plays unmuted,
// closed again when it pauses, is muted or stops. The device's thread pulls the samples.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace app {

class VideoSound {
 public:
  // Fills `count` interleaved 16-bit stereo samples at 44.1 kHz; returns how many it gave.
  using Pull = std::function<std::size_t(std::int16_t* out, std::size_t count)>;

  VideoSound() = default;
  ~VideoSound();
  VideoSound(const VideoSound&) = delete;
  VideoSound& operator=(const VideoSound&) = delete;

  // Opens the device on first use; the error when there is none (the video then plays silent).
  std::string Start(Pull pull);
  void Stop();
  bool playing() const { return device_ != 0; }

 private:
  static void Fill(void* self, std::uint8_t* stream, int length);
  std::mutex mutex_;  // guards pull_ against the device's thread
  Pull pull_;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace app
