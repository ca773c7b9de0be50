#pragma once
// What the shared services need of the phone and the engine, handed over once when the app is
// put together. Tests build their own from their own objects.

#include "core/app_settings.hpp"

namespace engine {
class Navigator;
}

namespace platform {
class AlertDialogs;
class FacebookSdk;
class Files;
class Http;
class KeptReplies;
class Log;
class Preferences;
class NativeMaps;
class ProtectedStorage;
class VideoPlayer;
struct Device;
}  // namespace platform

namespace core {

struct Platform {
  platform::Http& http;
  platform::Preferences& preferences;
  platform::Device& device;
  platform::Log& log;  // the device log
  platform::AlertDialogs& alerts;
  platform::FacebookSdk& facebook;
  engine::Navigator& navigator;
  const AppSettings& settings;
  // The persistent data directory, where the picture cache keeps its files. Set after
  // construction; without it pictures are kept in memory only.
  const platform::Files* files = nullptr;
  // Where the stored sign-in is kept. Set after construction; without it no sign-in is
  // remembered.
  platform::ProtectedStorage* protected_storage = nullptr;
  // The phone's video player and native map component. Set after construction; without them
  // the detail screens play no video and open no directions.
  platform::VideoPlayer* video = nullptr;
  platform::NativeMaps* maps = nullptr;
  // The last good replies, for working without a network. Set after construction; without it
  // nothing is kept.
  platform::KeptReplies* kept_replies = nullptr;
};

}  // namespace core
