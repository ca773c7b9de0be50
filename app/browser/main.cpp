// paseo in the browser: the page's canvas is the phone's screen, the browser's animation frame
// drives the engine, and the backend is the server the page came from. web/pre.js has mounted
// the data directory (IndexedDB-backed) before main runs.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap.hpp"
#include "app/options.hpp"
#include "app/scene_lookup.hpp"
#include "app/shell.hpp"
#include "engine/draw.hpp"
#include "engine/input.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"
#include "platform/browser/browser_device.hpp"
#include "screens/account/account_services.hpp"
#include "screens/content/carousel_parts.hpp"

// clang-format off
EM_JS(int, paseo_screen_width, (), { return Module.paseoPage.screenWidth(); });
EM_JS(int, paseo_screen_height, (), { return Module.paseoPage.screenHeight(); });
EM_JS(double, paseo_pixel_ratio, (), { return Module.paseoPage.pixelRatio(); });
EM_JS(char*, paseo_origin, (), { return allocateUTF8(location.origin); });
EM_JS(char*, paseo_language, (), { return allocateUTF8(navigator.language || ""); });
EM_JS(int, paseo_verbose, (), { return location.search.indexOf("verbose") >= 0 ? 1 : 0; });
EM_JS(void, paseo_started, (), { Module.paseoPage.started(); });
EM_JS(void, paseo_drawn, (), { Module.paseoPage.drawn(); });
EM_JS(void, paseo_failed, (const char* why), { Module.paseoPage.failed(UTF8ToString(why)); });
// clang-format on

namespace {

std::string TakeText(char* text) {
  std::string s(text);
  std::free(text);
  return s;
}

struct Page {
  std::unique_ptr<app::Runtime> runtime;  // first: it goes after the shell
  std::unique_ptr<app::Shell> shell;
  std::unique_ptr<platform::BrowserDevice> device;
  app::Options options;
  double last_seconds = 0;
  bool drawn_once = false;
  // What the frames cost, for the benchmarks: those that drew nothing, and those that drew.
  long idle_frames = 0;
  double idle_ms = 0;
  long drawn_frames = 0;
  double drawn_ms = 0;
};

// The carousel's video rectangle while it is on screen, in screen pixels from the top-left.
std::optional<platform::ScreenRect> VideoRect(const engine::World& world) {
  for (const engine::DrawItem& item : engine::CollectDrawList(world)) {
    if (item.kind != engine::DrawItem::Kind::kText ||
        item.object->GetComponent<screens::VideoSurface>() == nullptr)
      continue;
    const float left = std::max(item.rect.x, item.clip.x);
    const float top = std::max(item.rect.y, item.clip.y);
    const float right = std::min(item.rect.x + item.rect.width, item.clip.x + item.clip.width);
    const float bottom = std::min(item.rect.y + item.rect.height, item.clip.y + item.clip.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return platform::ScreenRect{left, top, right - left, bottom - top};
  }
  return std::nullopt;
}

// Hands SDL's events (the canvas's touches and mouse, keys) to the engine.
void PumpEvents(app::Shell& shell) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    shell.translator().Translate(event, shell.fingers(), shell.world().input(),
                                 shell.phone().device.keyboard);
}

// The field's text becomes `typed` through the engine's own typing: the code points after the
// common beginning are erased with Backspace, then the rest is typed, so the field reacts as to
// keys; Enter submits it.
void MirrorTyping(engine::Input& input, const std::string& typed, bool submitted) {
  engine::InputField* field = input.focused_field();
  if (field == nullptr) return;
  const std::string& now = field->text();
  std::size_t common = 0;
  while (common < now.size() && common < typed.size() && now[common] == typed[common]) ++common;
  while (common > 0 && (static_cast<unsigned char>(now[common]) & 0xC0) == 0x80) --common;
  for (std::size_t i = common; i < now.size(); ++i)
    if ((static_cast<unsigned char>(now[i]) & 0xC0) != 0x80)
      input.KeyPressed(engine::Key::kBackspace);
  if (common < typed.size()) input.TextTyped(typed.substr(common));
  if (submitted) input.KeyPressed(engine::Key::kEnter);
}

// One animation frame: input, the device's news, the engine's frame; the canvas is painted only
// when the frame's drawing differs from the last one (the painter compares them).
void Frame(void* arg) {
  Page& page = *static_cast<Page*>(arg);
  app::Shell& shell = *page.shell;
  const double start_ms = emscripten_get_now();
  const double now = start_ms / 1000;
  const double dt = std::min(now - page.last_seconds, shell.settings().max_frame_seconds);
  page.last_seconds = now;
  PumpEvents(shell);
  engine::Input& engine_input = shell.world().input();
  engine::InputField* field = engine_input.keyboard_open() ? engine_input.focused_field() : nullptr;
  if (field != nullptr)
    page.device->SetFocusedField(
        platform::BrowserDevice::FocusedField{field, field->text(), field->masked});
  else
    page.device->SetFocusedField(std::nullopt);
  page.device->Poll();
  shell.Step(dt);
  page.device->ShowVideoAt(VideoRect(shell.world()));
  if (!shell.Draw() && page.drawn_once) {
    ++page.idle_frames;
    page.idle_ms += emscripten_get_now() - start_ms;
    return;
  }
  shell.display().Present();
  ++page.drawn_frames;
  page.drawn_ms += emscripten_get_now() - start_ms;
  if (!page.drawn_once) paseo_started();
  page.drawn_once = true;
  paseo_drawn();
}

Page page;

}  // namespace

// What a driver (the browser test) asks the page: where a finger would press an object, given
// by its path or, after "text:", by a button's text; and which views are shown. Only reads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* paseo_find(const char* what) {
  static std::string answer;
  answer.clear();
  if (!page.shell) return answer.c_str();
  engine::World& world = page.shell->world();
  const std::string query(what);
  engine::SceneObject* object = nullptr;
  if (query.starts_with("text:")) {
    std::vector<engine::SceneObject*> buttons;
    for (std::size_t i = 0; i < world.root_count(); ++i)
      app::CollectButtons(world.root(i), query.substr(5), buttons);
    if (!buttons.empty()) object = buttons.back();  // drawn on top, where a finger lands
  } else {
    object = world.Find(query);
    if (object != nullptr && !object->active_in_hierarchy()) object = nullptr;
  }
  if (object == nullptr) return answer.c_str();
  const engine::Vec2 at = app::ScreenCentre(world, *object);
  answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y);
  const auto* field = object->GetComponent<engine::InputField>();
  const auto* label = object->GetComponentInChildren<engine::Text>();
  if (field != nullptr || label != nullptr) {
    answer += ",\"text\":\"";
    for (const char c : field != nullptr ? field->text() : label->text) {
      if (c == '"' || c == '\\') answer += '\\';
      if (static_cast<unsigned char>(c) >= 0x20) answer += c;
    }
    answer += '"';
  }
  answer += "}";
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* paseo_views() {
  static std::string answer;
  answer.clear();
  if (!page.shell) return answer.c_str();
  for (const std::string& view : page.shell->navigator().shown_views())
    answer += (answer.empty() ? "" : ",") + view;
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* paseo_frame_costs() {
  static std::string answer;
  answer = "{\"idle_frames\":" + std::to_string(page.idle_frames) +
           ",\"idle_ms\":" + std::to_string(page.idle_ms) +
           ",\"drawn_frames\":" + std::to_string(page.drawn_frames) +
           ",\"drawn_ms\":" + std::to_string(page.drawn_ms) + "}";
  return answer.c_str();
}

int main() {
  app::ShellSettings settings;
  // The canvas is the safe area: its own size in CSS pixels, drawn at the device's pixel ratio.
  settings.screen_width = paseo_screen_width();
  settings.screen_height = paseo_screen_height();
  settings.safe_area_top = 0;
  settings.safe_area_bottom = 0;
  const double scale = std::clamp(paseo_pixel_ratio(), 1.0, 3.0);
  // Keys reach SDL only while the canvas has the focus, so the hidden input that stands for the
  // on-screen keyboard gets its own typing.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  std::string error;
  page.shell = app::Shell::Open(settings, false, scale, error);
  if (!page.shell) {
    paseo_failed(error.c_str());
    return 1;
  }
  app::Shell& shell = *page.shell;
  // The device log goes to the browser's console: problems only, or all of it with ?verbose.
  shell.log().set_echo(paseo_verbose() ? platform::LogEcho::All : platform::LogEcho::Problems);
  const std::string origin = TakeText(paseo_origin());
  app::Options& options = page.options;
  options.data_dir = "/paseo";
  options.base_url = origin + "/api/auth/";
  options.geocoding_url = origin;
  options.settings.push_back("map_tiles_url=" + origin + "/tiles/{z}/{x}/{y}.png");
  const std::string language = TakeText(paseo_language()).substr(0, 2);
  if (!language.empty()) options.lang = language;
  app::ConfigurePhone(options, settings, false, shell.phone());
  page.device = std::make_unique<platform::BrowserDevice>(
      shell.phone().device, shell.phone().video, shell.log(), std::string(screens::kFineLocation));
  page.device->field_typed = [&shell](const std::string& typed, bool submitted) {
    MirrorTyping(shell.world().input(), typed, submitted);
  };
  app::AppWiring wiring{shell, options, "/assets", page.runtime};
  if (error = app::Bootstrap(wiring); !error.empty()) {
    paseo_failed(error.c_str());
    return 1;
  }
  page.last_seconds = emscripten_get_now() / 1000;
  emscripten_set_main_loop_arg(Frame, &page, 0, false);
  return 0;
}
