#include "platform/video_decoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "devserver/demo_video.hpp"
#include "platform/picture.hpp"

namespace platform {
namespace {

// A demo clip of `frames` frames at 24 fps, made once per test binary.
const std::string& Clip() {
  static const std::string clip = [] {
    devserver::DemoClipSpec spec = devserver::DemoClipFor(1);
    spec.frames = 24;
    auto made = devserver::EncodeDemoClip(spec, std::filesystem::temp_directory_path().string());
    return made.ok() ? made.value() : std::string();
  }();
  return clip;
}

struct Played {
  int pictures = 0;
  std::size_t samples = 0;
  int widest = 0, tallest = 0;
  std::optional<std::string> failure;
  std::size_t most_queued = 0;
};

// Takes everything the decoder gives, as a player that never falls behind would, for up to
// five seconds of wall time.
Played PlayAll(VideoDecoder& decoder) {
  Played played;
  std::vector<std::int16_t> buffer(4096);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    played.most_queued = std::max(played.most_queued, decoder.queued_bytes());
    // Each picture at its time: a later time would pass over the ones before it.
    while (auto frame = decoder.FrameDue((played.pictures + 0.5) / 24)) {
      ++played.pictures;
      played.widest = std::max(played.widest, frame->width);
      played.tallest = std::max(played.tallest, frame->height);
      EXPECT_EQ(frame->rgba.size(), static_cast<std::size_t>(frame->width) * frame->height * 4);
    }
    played.samples += decoder.ReadSamples(buffer.data(), buffer.size());
    if ((played.failure = decoder.failure())) break;
    if (decoder.finished()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return played;
}

TEST(VideoDecoderTest, AClipPlaysEveryPictureWithinTheBoundsAndItsSound) {
  ASSERT_FALSE(Clip().empty());
  struct Case {
    int max_width, max_height;
    int width, height;
  };
  for (const Case c : {Case{720, 608, 320, 180}, Case{160, 160, 160, 90}, Case{100, 30, 52, 30}}) {
    VideoDecoder decoder(Clip(), c.max_width, c.max_height);
    decoder.SetSoundWanted(true);
    const Played played = PlayAll(decoder);
    EXPECT_FALSE(played.failure) << *played.failure;
    EXPECT_TRUE(decoder.finished());
    EXPECT_EQ(played.pictures, 24);
    EXPECT_EQ(played.widest, c.width);
    EXPECT_EQ(played.tallest, c.height);
    EXPECT_TRUE(decoder.has_sound());
    // A second of stereo at 44.1 kHz, give or take the encoder's padding.
    EXPECT_NEAR(static_cast<double>(played.samples), 2.0 * VideoDecoder::kSampleRate,
                0.1 * VideoDecoder::kSampleRate);
  }
}

TEST(VideoDecoderTest, PicturesComeWhenTheyAreDueAndInOrder) {
  VideoDecoder decoder(Clip(), 320, 180);
  // Nothing is due before the start; the first picture is due at 0.
  std::optional<VideoFrame> first;
  for (int i = 0; i < 500 && !first; ++i) {
    first = decoder.FrameDue(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(first);
  EXPECT_EQ(first->seconds, 0);
  // Half a second later the latest due one is the 12th or 13th, the ones between dropped.
  std::optional<VideoFrame> later;
  for (int i = 0; i < 500; ++i) {
    if (auto f = decoder.FrameDue(0.5)) later = std::move(f);
    if (later && later->seconds > 0.45) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(later);
  EXPECT_NEAR(later->seconds, 0.5, 1.0 / 24 + 1e-6);
  EXPECT_FALSE(decoder.FrameDue(later->seconds));
}

TEST(VideoDecoderTest, WhatWaitsIsBoundedWhenNothingIsTaken) {
  for (bool sound : {false, true}) {
    VideoDecoder decoder(Clip(), 320, 180);
    decoder.SetSoundWanted(sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(decoder.queued_bytes(), VideoDecoder::kQueuedFrames * 320 * 180 * 4 +
                                          VideoDecoder::kQueuedSamples * 2 + 8192);
    EXPECT_FALSE(decoder.finished());
  }
}

TEST(VideoDecoderTest, UntakenSoundHoldsNoPictureBack) {
  VideoDecoder decoder(Clip(), 320, 180);
  const Played played = PlayAll(decoder);  // takes the sound, but it was never wanted
  EXPECT_EQ(played.pictures, 24);
  EXPECT_EQ(played.samples, 0u);
}

TEST(VideoDecoderTest, BrokenOrForeignBytesFailWithAReason) {
  ASSERT_FALSE(Clip().empty());
  std::string flipped = Clip();
  for (std::size_t i = 0; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(~flipped[i]);
  // A picture is no video, though FFmpeg could read one as a clip of one frame.
  Picture square;
  square.width = square.height = 8;
  square.rgba.assign(8 * 8 * 4, 200);
  auto encoded = EncodePng(square);
  ASSERT_TRUE(encoded.ok());
  const std::vector<std::uint8_t>& png = encoded.value();
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a video at all, only words"},
      {"png", std::string(png.begin(), png.end())},
      {"head only", Clip().substr(0, 40)},
      {"scrambled", flipped},
  };
  for (const Case& c : cases) {
    VideoDecoder decoder(c.bytes, 320, 180);
    const Played played = PlayAll(decoder);
    EXPECT_TRUE(played.failure) << c.name;
    EXPECT_EQ(played.pictures, 0) << c.name;
  }
}

TEST(VideoDecoderTest, ACutOffClipShowsWhatArrivedAndEnds) {
  // The index comes first, so the first half holds the first pictures.
  VideoDecoder decoder(Clip().substr(0, Clip().size() / 2), 320, 180);
  const Played played = PlayAll(decoder);
  EXPECT_TRUE(decoder.finished() || played.failure);
  EXPECT_LT(played.pictures, 24);
}

TEST(VideoDecoderTest, StoppingMidwayEndsTheThread) {
  for (int i = 0; i < 5; ++i) {
    VideoDecoder decoder(Clip(), 320, 180);
    std::this_thread::sleep_for(std::chrono::milliseconds(i * 5));
  }  // each destructor returns: the test would hang otherwise
}

}  // namespace
}  // namespace platform
