/*
 * Creates map views and turns directions requests into addresses that go out through Links. Views
 * are shared with the caller and stay in the list after dismissal, so the list never shrinks.
 * MakeShownMapsReady plays the map service and runs the views' ready callbacks.
 */
#include "platform/native_maps.hpp"

#include <algorithm>

#include "platform/percent_encoding.hpp"

namespace platform {

namespace {

const char* ModeName(TravelMode mode) {
  switch (mode) {
    case TravelMode::Driving:
      return "driving";
    case TravelMode::Walking:
      return "walking";
    case TravelMode::Bicycling:
      return "bicycling";
    case TravelMode::Transit:
      return "transit";
  }
  return "driving";
}

}  // namespace

std::shared_ptr<MapView> NativeMaps::CreateMap(const MapOptions& options) {
  views_.push_back(std::make_shared<MapView>(options));
  return views_.back();
}

void NativeMaps::OpenDirections(std::string_view destination, TravelMode mode,
                                std::optional<std::string_view> origin) {
  std::string url = directions_url_;
  // A base address that already has a query is extended with "&". Without one, origin "A B" and
  // destination "C" by car give "?origin=A%20B&destination=C&travelmode=driving".
  url += url.find('?') == std::string::npos ? '?' : '&';
  if (origin) url += "origin=" + PercentEncode(*origin) + "&";
  url += "destination=" + PercentEncode(destination) + "&travelmode=" + ModeName(mode);
  // Recorded before the address is opened, so a hook on the links already finds the request; the
  // texts are kept unescaped.
  directions_.push_back({std::string(destination), mode,
                         origin ? std::optional<std::string>(*origin) : std::nullopt, url});
  links_.OpenURL(url);
}

void NativeMaps::MakeShownMapsReady() {
  // By index: a ready callback may create another view.
  for (std::size_t i = 0; i < views_.size(); ++i) {
    // The copied pointer keeps the view valid if the callback makes the vector grow. A view
    // created and shown by a callback is reached in this same pass.
    std::shared_ptr<MapView> view = views_[i];
    if (view->is_shown() && !view->is_ready()) view->MakeReady();
  }
}

int NativeMaps::live_views() const {
  // Views that were created but never shown count as live too.
  return static_cast<int>(std::count_if(views_.begin(), views_.end(),
                                        [](const auto& view) { return !view->is_dismissed(); }));
}

}  // namespace platform
