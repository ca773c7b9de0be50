#pragma once
// The demo videos the carousels name: short clips drawn frame by frame, with a tone, encoded
// once as H.264 and AAC in MP4 with the index first, so a browser can start before the end.

#include <cstdint>
#include <optional>
#include <string>

#include "devserver/canvas.hpp"
#include "devserver/database.hpp"
#include "devserver/result.hpp"

namespace devserver {

struct DemoClipSpec {
  std::string label;
  Rgb colour;
  int width = 320;
  int height = 180;
  int fps = 24;
  int frames = 48;
  int tone_hz = 440;
};

// Encodes the clip through a scratch file in `scratch_dir` (the MP4 muxer moves its index to the
// front by reading the file back), which is removed again.
Result<std::string> EncodeDemoClip(const DemoClipSpec& spec, const std::string& scratch_dir);

// True for "video-N.mp4" with N from 1 to `count`.
bool IsVideoName(const std::string& name, int count);

// What video-N looks like: its label, colour and tone.
DemoClipSpec DemoClipFor(int number);

// The stored clip of that name, encoded and stored first when missing; nothing for a name the
// demo data does not use. The caller holds no database lock.
Result<std::string> LoadOrMakeVideo(Database& db, const std::string& name,
                                    const std::string& scratch_dir);

// How many demo videos the carousels choose from.
inline constexpr int kDemoVideos = 4;

}  // namespace devserver
