// Video containers: the carousel's videos, downloaded or read from the disk cache.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.hpp"
#include "platform/video_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::VideoDecoder decoder(std::string(reinterpret_cast<const char*>(data), size), 64, 64);
  // Take everything it gives until it ends, as a player would.
  std::int16_t samples[4096];
  for (double t = 0;; t += 0.5) {
    while (std::optional<platform::VideoFrame> frame = decoder.FrameDue(t)) {
      FUZZ_CHECK(frame->width > 0 && frame->width <= 64 && frame->height > 0 &&
                 frame->height <= 64);
      FUZZ_CHECK(frame->rgba.size() == static_cast<std::size_t>(frame->width) * frame->height * 4);
    }
    decoder.ReadSamples(samples, std::size(samples));
    if (decoder.finished() || decoder.failure()) break;
    if (t > 600) break;
  }
  FUZZ_CHECK(decoder.queued_bytes() <= platform::VideoDecoder::kQueuedFrames * 64 * 64 * 4 +
                                           platform::VideoDecoder::kQueuedSamples * 2);
  return 0;
}
