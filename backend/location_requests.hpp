#pragma once
// The destination requests are operations of RequestSystem (GetStates, GetActualLocation,
// getCurrentState), defined in location_requests.cpp. Declared here: the names the backend and
// the geocoder give the same destination, and the detection task.

#include <string>
#include <string_view>

#include "engine/ref.hpp"
#include "engine/task.hpp"

namespace backend {

class RequestSystem;

// The app's name (the geocoder's locality, upper-cased) for a backend destination name.
std::string AppNameOf(std::string_view backend_name);
// The backend's name for an app name.
std::string BackendNameOf(std::string_view app_name);

// The location service's frames of patience while it is still initialising.
inline constexpr int kLocationWaitFrames = 20;
inline constexpr double kGeocodeTimeoutSeconds = 10;

// The detection: position, then the locality there, into the store's ciudadActual. Every
// path writes ciudadActual, and stops the location service once it was started.
engine::Task DetectLocation(engine::Ref<RequestSystem> client);

}  // namespace backend
