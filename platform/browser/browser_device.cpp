#include "platform/browser/browser_device.hpp"

#include <emscripten.h>

#include <cstdlib>

// The page's side lives in web/pre.js (Module.paseoPage): it keeps what the browser reported,
// each kind with a serial number that moves on every report, so a frame reads only news.

// clang-format off
EM_JS(int, paseo_geo_serial, (), { return Module.paseoPage.geo.serial; });
EM_JS(int, paseo_geo_state, (), { return Module.paseoPage.geo.state; });
EM_JS(double, paseo_geo_latitude, (), { return Module.paseoPage.geo.latitude; });
EM_JS(double, paseo_geo_longitude, (), { return Module.paseoPage.geo.longitude; });
EM_JS(void, paseo_geo_ask, (), { Module.paseoPage.askPosition(); });
EM_JS(int, paseo_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, paseo_open_link, (const char* url), { Module.paseoPage.openLink(UTF8ToString(url)); });
EM_JS(void, paseo_keyboard_show, (const char* text, int type, int secure),
      { Module.paseoPage.showKeyboard(UTF8ToString(text), type, secure); });
EM_JS(void, paseo_keyboard_hide, (), { Module.paseoPage.hideKeyboard(); });
EM_JS(int, paseo_keyboard_serial, (), { return Module.paseoPage.keyboard.serial; });
EM_JS(int, paseo_keyboard_state, (), { return Module.paseoPage.keyboard.state; });
EM_JS(char*, paseo_keyboard_text, (), { return allocateUTF8(Module.paseoPage.keyboard.text); });
EM_JS(void, paseo_video_show, (const char* url, int playing, float x, float y, float w, float h),
      { Module.paseoPage.showVideo(UTF8ToString(url), playing, x, y, w, h); });
EM_JS(void, paseo_video_hide, (), { Module.paseoPage.hideVideo(); });
// clang-format on

namespace platform {
namespace {

// What pre.js reports: the answer to the position prompt, and the keyboard's state.
enum GeoState { kGeoUnknown = 0, kGeoGranted = 1, kGeoDenied = 2, kGeoUnavailable = 3 };
enum KeyboardState { kKeyboardTyping = 0, kKeyboardDone = 1, kKeyboardLeft = 2 };

}  // namespace

BrowserDevice::BrowserDevice(Device& device, VideoPlayer& video, Log& log,
                             std::string location_permission)
    : device_(device),
      video_(video),
      log_(log),
      location_permission_(std::move(location_permission)) {
  // The browser's own prompt answers, later: until then the app sees no permission, and a
  // started service waits for the first position.
  device_.permissions.set_prompt_answer(PermissionAnswer::NoAnswer);
  device_.location.set_start_sequence({LocationStatus::Initializing});
  // Handed to the browser, which always takes it: a new tab, or the phone's own handler.
  device_.links.set_hook([this](const std::string& url) {
    log_.Write("OpenURL: " + url);
    paseo_open_link(url.c_str());
    return true;
  });
}

void BrowserDevice::Poll() {
  device_.reachability = paseo_online() ? Reachability::LocalNetwork : Reachability::NotReachable;
  PollPosition();
  PollKeyboard();
  PollVideo();
}

void BrowserDevice::PollPosition() {
  const auto& prompts = device_.permissions.prompts();
  if (prompts.size() > prompts_seen_) {
    prompts_seen_ = prompts.size();
    paseo_geo_ask();  // the browser shows its prompt, unless it was answered before
  }
  const int serial = paseo_geo_serial();
  if (serial == position_serial_) return;
  position_serial_ = serial;
  const std::string& permission = location_permission_;
  switch (paseo_geo_state()) {
    case kGeoGranted:
      device_.permissions.Grant(permission);
      device_.location.set_position({paseo_geo_latitude(), paseo_geo_longitude()});
      device_.location.set_start_sequence({LocationStatus::Running});
      break;
    case kGeoDenied:
      device_.permissions.Revoke(permission);
      device_.location.set_start_sequence({LocationStatus::Failed});
      break;
    case kGeoUnavailable:
      device_.location.set_start_sequence({LocationStatus::Failed});
      break;
    default:
      break;
  }
}

void BrowserDevice::PollKeyboard() {
  Keyboard& keyboard = device_.keyboard;
  // A focused field first: the hidden input shows its text, and what is typed goes back to it.
  if (field_) {
    if (field_shown_ != field_->id) {
      paseo_keyboard_show(field_->text.c_str(), static_cast<int>(KeyboardType::Default),
                          field_->secure);
      field_shown_ = field_->id;
      keyboard_serial_ = paseo_keyboard_serial();
      return;
    }
    const int serial = paseo_keyboard_serial();
    if (serial == keyboard_serial_) return;
    keyboard_serial_ = serial;
    char* text = paseo_keyboard_text();
    const std::string typed(text);
    std::free(text);
    if (field_typed) field_typed(typed, paseo_keyboard_state() == kKeyboardDone);
    return;
  }
  if (field_shown_ != nullptr) {
    field_shown_ = nullptr;
    if (!keyboard.is_open()) paseo_keyboard_hide();
  }
  // Else the keyboard the app opened itself.
  if (keyboard.is_open() && (!keyboard_shown_ || keyboard.openings().size() > openings_seen_)) {
    openings_seen_ = keyboard.openings().size();
    const KeyboardOpening& opening = keyboard.openings().back();
    paseo_keyboard_show(opening.text.c_str(), static_cast<int>(opening.type), opening.secure);
    keyboard_shown_ = true;
    keyboard_serial_ = paseo_keyboard_serial();
    return;
  }
  if (!keyboard.is_open()) {
    if (keyboard_shown_) paseo_keyboard_hide();
    keyboard_shown_ = false;
    return;
  }
  const int serial = paseo_keyboard_serial();
  if (serial == keyboard_serial_) return;
  keyboard_serial_ = serial;
  char* text = paseo_keyboard_text();
  keyboard.Type(text);
  std::free(text);
  switch (paseo_keyboard_state()) {
    case kKeyboardDone:
      keyboard_shown_ = false;
      keyboard.Finish(KeyboardStatus::Done);
      break;
    case kKeyboardLeft:
      keyboard_shown_ = false;
      keyboard.Close();
      break;
    default:
      break;
  }
}

void BrowserDevice::ShowVideoAt(std::optional<ScreenRect> rect) {
  video_rect_ = rect;
}

void BrowserDevice::PollVideo() {
  const bool show = video_rect_ && video_.url() && !video_.url()->empty();
  if (!show) {
    if (video_url_) paseo_video_hide();
    video_url_.reset();
    return;
  }
  video_url_ = *video_.url();
  paseo_video_show(video_url_->c_str(), video_.is_playing(), video_rect_->x, video_rect_->y,
                   video_rect_->width, video_rect_->height);
}

}  // namespace platform
