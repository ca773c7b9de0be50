#pragma once
// The simulated native map component: it makes map views and opens directions in the system's
// handler. It keeps every view it made, so tests can see that hidden screens removed theirs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/links.hpp"
#include "platform/map_view.hpp"

namespace platform {

enum class TravelMode { Driving, Walking, Bicycling, Transit };

struct DirectionsRequest {
  std::string destination;
  TravelMode mode;
  std::optional<std::string> origin;
  std::string url;  // the address opened
};

class NativeMaps {
 public:
  // `directions_url` is the directions page (a setting); `links` opens the built address.
  NativeMaps(std::string directions_url, Links& links)
      : directions_url_(std::move(directions_url)), links_(links) {}

  std::shared_ptr<MapView> CreateMap(const MapOptions& options);
  // Opens directions to `destination` (escaped here), from `origin` or the device's position.
  void OpenDirections(std::string_view destination, TravelMode mode,
                      std::optional<std::string_view> origin = std::nullopt);

  // The map service's side: every shown view that is not ready becomes ready.
  void MakeShownMapsReady();

  const std::vector<std::shared_ptr<MapView>>& views() const { return views_; }
  int live_views() const;  // made and not dismissed
  const std::vector<DirectionsRequest>& directions() const { return directions_; }

 private:
  std::string directions_url_;
  Links& links_;
  std::vector<std::shared_ptr<MapView>> views_;
  std::vector<DirectionsRequest> directions_;
};

}  // namespace platform
