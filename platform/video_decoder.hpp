#pragma once
// Decodes a video held in memory on a thread of its own: pictures scaled to RGBA within a size,
// and sound as 16-bit stereo samples. What waits to be shown is bounded (a few pictures and a
// little sound), whatever the video's length: the thread rests while its queues are full.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/pixel_bytes.hpp"

namespace platform {

struct VideoFrame {
  int width = 0;
  int height = 0;
  PixelBytes rgba;     // width*height*4, top row first
  double seconds = 0;  // when it is to be shown, from the start
};

class VideoDecoder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr std::size_t kQueuedFrames = 3;
  static constexpr std::size_t kQueuedSamples = kSampleRate / 2 * kChannels;

  // Starts decoding `bytes` into pictures that fit `max_width` by `max_height`.
  VideoDecoder(std::string bytes, int max_width, int max_height);
  ~VideoDecoder();  // stops the thread
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The latest picture due at `seconds` of playing time, or none when none new is due; the
  // ones it passes over are dropped.
  std::optional<VideoFrame> FrameDue(double seconds);
  // Up to `count` interleaved samples; fewer when the decoder has not caught up.
  std::size_t ReadSamples(std::int16_t* out, std::size_t count);
  // Whether the sound is taken (a device plays it). Untaken sound is dropped as it is decoded,
  // so it never holds the pictures back; taken sound waits for room, which keeps the two
  // together.
  void SetSoundWanted(bool wanted);

  // Set once the video cannot be read (on the decoder's thread): why, for the log.
  std::optional<std::string> failure() const;
  // Every picture and sample has been decoded and taken.
  bool finished() const;
  bool has_sound() const;
  // Bytes held for pictures and sound waiting to be taken, besides the video's own bytes.
  std::size_t queued_bytes() const;

 private:
  void Run();
  void Decode();
  bool Wait(const std::function<bool()>& room);

  const std::string bytes_;
  const int max_width_, max_height_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::deque<VideoFrame> frames_;
  std::deque<std::int16_t> samples_;
  std::optional<std::string> failure_;
  bool ended_ = false;  // the decoder reached the end
  bool sound_ = false;
  bool sound_wanted_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
