#pragma once
// The simulated device: everything the app asks of the phone it runs on. Tests and the desktop
// shell set what the device reports; the parts record what the app asked of them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/clipboard.hpp"
#include "platform/keyboard.hpp"
#include "platform/links.hpp"
#include "platform/local_clock.hpp"
#include "platform/location_service.hpp"
#include "platform/random.hpp"
#include "platform/screen.hpp"

namespace platform {

enum class Reachability { NotReachable, MobileData, LocalNetwork };

struct Device {
  // The user-interface language as an ISO 639-1 code ("es", "en", "pt"); empty when the device
  // reports none.
  std::string language = "en";
  Reachability reachability = Reachability::LocalNetwork;
  std::string version;            // the app's version string
  std::string unique_identifier;  // see LoadDeviceIdentifier()

  LocationService location;
  Permissions permissions;
  Links links;
  Keyboard keyboard;
  Screen screen;
  LocalClock clock;
  Random random;
  // The desktop shell puts the system's in its place.
  std::shared_ptr<Clipboard> clipboard = std::make_shared<HeldClipboard>();

  // A request for a full memory collection; the simulated device only counts them.
  void RequestMemoryCollection() { ++memory_collections; }
  int memory_collections = 0;
};

// The language code of a POSIX locale name: "es_MX.UTF-8" gives "es"; "C", "POSIX" and "" give
// nothing.
std::string LanguageOfLocale(std::string_view locale);

}  // namespace platform
