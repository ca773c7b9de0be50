#include "app/runtime.hpp"

// The page plays the carousel's video in an element of its own: nothing here decodes it.
namespace app {

void Runtime::StartVideoPlayback(bool, bool) {}

VideoPlayback* Runtime::video_playback() {
  return nullptr;
}

}  // namespace app
