#include "core/utilities.hpp"

#include "core/platform.hpp"
#include "engine/navigation.hpp"
#include "engine/scene.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"

namespace core {

std::string DialString(std::string_view tel) {
  std::string dial;
  for (char c : tel)
    if ((c >= '0' && c <= '9') || c == '+') dial += c;
  return dial;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string MapsSearchAddress(std::string_view page, std::string_view place) {
  // Encoded, or a "#" or "&" in an address would cut the search text short.
  return std::string(page) + "?q=" + PercentEncode(place);
}

void Utilities::sendNavigationEvent(std::string MyEvent) {
  if (!platform) return;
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

void Utilities::OpenPhone(std::string tel) {
  if (!platform) return;
  platform->log.Write("call: " + tel);
  std::string dial = DialString(tel);
  platform->log.Write(dial);
  platform->device.links.OpenURL("tel://" + dial);
}

void Utilities::OpenWeb(std::string url) {
  if (!platform) return;
  platform->device.links.OpenURL(url);
}

void Utilities::openImage(std::string url) {
  if (!img) return;
  img->SetActive(true);
  engine::RawImage* viewer = img->GetComponentInChildren<engine::RawImage>(true);
  if (!viewer || !loadPicture) return;
  StartTask(loadPicture(std::move(url), engine::Ref<engine::RawImage>(viewer)));
}

}  // namespace core
