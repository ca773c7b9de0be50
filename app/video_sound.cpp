/*
 * Plays samples through an SDL audio device whose own thread calls Fill, which takes them from the
 * function given to Start. The mutex covers that function alone, so Start, Stop and playing belong
 * on one thread.
 */
#include "app/video_sound.hpp"

#include <SDL.h>

#include <cstring>

namespace app {

VideoSound::~VideoSound() {
  Stop();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string VideoSound::Start(Pull pull) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pull_ = std::move(pull);
  }
  // With the device already open, swapping the function above is all there is to do.
  if (device_ != 0) return "";
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    subsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &VideoSound::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return SDL_GetError();
  // SDL opens a device paused, so Fill is not called before this.
  SDL_PauseAudioDevice(device_, 0);
  return "";
}

void VideoSound::Stop() {
  // Closed before the mutex is taken: Fill locks it too, and waiting for Fill while holding it
  // would deadlock.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  pull_ = nullptr;
}

void VideoSound::Fill(void* self, std::uint8_t* stream, int length) {
  auto* sound = static_cast<VideoSound*>(self);
  // The length is in bytes: 4096 of them make 2048 samples, or 1024 stereo pairs.
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  std::size_t given = 0;
  {
    std::lock_guard<std::mutex> lock(sound->mutex_);
    if (sound->pull_) given = sound->pull_(out, count);
  }
  // What the decoder has not caught up with is silence, never old bytes.
  if (given < count) std::memset(out + given, 0, (count - given) * sizeof(std::int16_t));
}

}  // namespace app
