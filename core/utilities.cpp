/*
 * Carries out what screens ask of the phone and the navigation graph, by way of the platform
 * pointer and the picture loader that are set from outside. Until the platform is set, events,
 * popups and links do nothing, and calls that return a value give an empty reference or false.
 */
#include "core/utilities.hpp"

#include "core/platform.hpp"
#include "engine/navigation.hpp"
#include "engine/scene.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/percent_encoding.hpp"

namespace core {

std::string DialString(std::string_view tel) {
  std::string dial;
  // Spaces, brackets and letters drop out, so "+52 (55) 12-34" becomes "+52551234"; a text with
  // none of the kept characters gives an empty string.
  for (char c : tel)
    if ((c >= '0' && c <= '9') || c == '+') dial += c;
  return dial;
}

std::string MapsSearchAddress(std::string_view page, std::string_view place) {
  // Encoded, or a "#" or "&" in an address would cut the search text short.
  return std::string(page) + "?q=" + platform::PercentEncode(place);
}

void Utilities::sendNavigationEvent(std::string MyEvent) {
  if (!platform) return;
  // A count rather than a flag, so with two overlapping holds events stay held until both have
  // ended.
  if (held_events_ > 0) {
    platform->log.Write(MyEvent + " held: its screen is already shown");
    return;
  }
  platform->log.Write(MyEvent);
  platform->navigator.SendEvent(MyEvent);
}

engine::Ref<engine::SceneObject> Utilities::ShowPopUp(std::string PopUpName) {
  if (!platform) return {};
  return platform->navigator.ShowPopup(PopUpName);
}

void Utilities::OpenMaps(std::string place) {
  if (!platform) return;
  platform->device.links.OpenURL(MapsSearchAddress(platform->settings.maps_search_url, place));
}

bool Utilities::OpenPhone(std::string tel) {
  if (!platform) return false;
  platform->log.Write("call: " + tel);
  std::string dial = DialString(tel);
  platform->log.Write(dial);
  return platform->device.links.OpenURL("tel://" + dial);
}

void Utilities::OpenWeb(std::string url) {
  if (!platform) return;
  platform->device.links.OpenURL(url);
}

void Utilities::openImage(std::string url) {
  if (!img) return;
  img->SetActive(true);
  engine::RawImage* viewer = img->GetComponentInChildren<engine::RawImage>(true);
  // Calling an empty std::function throws, so the loader is checked before the task starts.
  if (!viewer || !loadPicture) return;
  StartTask(loadPicture(std::move(url), engine::Ref<engine::RawImage>(viewer)));
}

}  // namespace core
