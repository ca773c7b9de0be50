/*
 * Starts the whole app headless and checks what start-up leaves behind: the first request, the
 * busy ring's pixels, the addresses the embedded backend refuses, and settings that end in a
 * value, a log line or a refusal. Tests change the options or allow_missing_views before Start,
 * which hands them to the runtime. Exchanges with a backend take real time, so results are polled
 * frame by frame with RunUntil instead of being read straight after Start. One test calls
 * Runtime::Start itself to see it fail, and the parameterised one runs a server of its own in
 * place of the embedded one.
 */
#include <SDL.h>
#include <httplib.h>

#include <algorithm>
#include <array>

#include "engine/widgets/image.hpp"
#include "platform/render/display.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {
namespace {

class RuntimeStartTest : public RuntimeTest {};

// Takes the server as an argument because the fixture's backend() dereferences the runtime's own,
// which is null when an external one is used.
bool Logged(const devserver::Server& server, std::string_view path_end) {
  auto log = server.RequestLog();
  return std::any_of(log.begin(), log.end(),
                     [&](const devserver::LoggedRequest& r) { return r.path.ends_with(path_end); });
}

TEST_F(RuntimeStartTest, SendsTheVersionCheckToTheEmbeddedBackendFirst) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(RunUntil([&] { return Logged(backend(), "/api/auth/TEST_VERSION"); }));
  auto log = backend().RequestLog();
  ASSERT_FALSE(log.empty());
  // Being logged is not enough: the log is oldest first, so this fails if another request came
  // before the version check.
  EXPECT_TRUE(log.front().path.ends_with("TEST_VERSION"));
  // The frame logs the version check's reply body.
  EXPECT_TRUE(RunUntil([&] { return LogHas("\"STATUS\""); }));
}

// The busy indicator is a ring on the dimmed screen, not a white square: its middle shows the
// screen behind it through the shade, its ring is white.
TEST_F(RuntimeStartTest, TheBusyIndicatorIsARingOverADimmedBackdrop) {
  ASSERT_TRUE(StartApp());
  // Reads one pixel of the last drawn frame. The pitch counts bytes, so the row is found on a byte
  // pointer before the cast to 32-bit pixels; the point must lie inside the frame.
  auto pixel = [&](engine::Vec2 at) {
    SDL_Surface* s = shell->display().frame();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  RS().query = 1;  // as a tourist-information request in flight
  RunFrames(1);
  ASSERT_TRUE(Find("Busy")->active_in_hierarchy());
  auto* indicator = Get<engine::Image>("Busy/Indicator");
  ASSERT_NE(indicator, nullptr);
  indicator->SetFillAmount(1);  // the whole ring, between two sweeps
  // Drawn directly, not through RunFrames, so that no frame moves the sweep on from the full ring
  // before the pixels are read.
  ASSERT_TRUE(shell->Draw());
  const engine::Rect box =
      engine::ScreenFromWorld(shell->world(), indicator->object().rect().WorldRect());
  const engine::Vec2 middle{box.x + box.width / 2, box.y + box.height / 2};
  const std::array<int, 3> white{255, 255, 255};
  EXPECT_NE(pixel(middle), white) << "a filled square";
  EXPECT_LT(pixel(middle)[0], 200) << "the screen behind is dimmed";
  // Rows count downwards, so subtracting goes up. In a box 100 pixels high the point is 41 above
  // the middle, 9 inside the top edge, where the ring runs.
  const engine::Vec2 on_ring{middle.x, middle.y - box.height * 0.41f};
  EXPECT_EQ(pixel(on_ring), white);
  RS().query = 0;
}

// Any local process could read the visitors' forms and password-change mail through them.
TEST_F(RuntimeStartTest, TheEmbeddedBackendAnswersNoControlAddress) {
  ASSERT_TRUE(Start());
  httplib::Client client("127.0.0.1", backend().port());
  for (const char* path : {"/_control/log", "/_control/mail", "/_control/faults"}) {
    auto reply = client.Get(path);
    // An answer must have come before its status is read; it also tells a 404 from a connection
    // that failed.
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 404) << path;
  }
  for (const char* path : {"/_control/fault?action=LOGIN&kind=status", "/_control/fault/clear",
                           "/_control/log/clear"}) {
    auto reply = client.Post(path, "", "text/plain");
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 404) << path;
  }
  // Read in-process: the 404 alone would not show that the posted fault was left unset.
  EXPECT_TRUE(backend().Faults().empty());
}

TEST_F(RuntimeStartTest, EveryViewOfTheGraphHasItsLayout) {
  allow_missing_views = false;
  EXPECT_TRUE(Start());
}

TEST_F(RuntimeStartTest, SettingsFromTheCommandLineReachTheServices) {
  options.settings = {"app_version=9.9.9"};
  ASSERT_TRUE(Start());
  EXPECT_EQ(runtime->settings().app_version, "9.9.9");
  EXPECT_EQ(shell->phone().device.version, "9.9.9");
}

TEST_F(RuntimeStartTest, AnUnknownSettingStopsTheStartWithItsName) {
  options.settings = {"no_such_key=1"};
  std::string error;
  // Opened by hand because the fixture's Start records a test failure when the runtime refuses,
  // and here the refusal is what is expected.
  shell = app::Shell::Open(app::ShellSettings{}, true, 1.0, error);
  ASSERT_TRUE(shell);
  app::RuntimeConfig config;
  config.assets_dir = PASEO_ASSETS_DIR;
  runtime = app::Runtime::Start(*shell, options, config, error);
  EXPECT_FALSE(runtime);
  EXPECT_NE(error.find("no_such_key"), std::string::npos) << error;
}

TEST_F(RuntimeStartTest, AnAuthorityFileThatCannotBeReadIsSaidOnceAndTheAppStarts) {
  options.settings.push_back("tls_ca_file=" +
                             (std::filesystem::path(options.data_dir) / "no.pem").string());
  ASSERT_TRUE(Start());
  const auto& lines = shell->log().lines();
  // Counted, since LogHas would also pass if the line were repeated.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const auto& line) {
                            return line.text.starts_with("tls_ca_file ") &&
                                   line.text.find("no.pem: cannot be read") != std::string::npos;
                          }),
            1);
}

// An external backend wins over the embedded one, which does not start; the log names it once,
// and the map's tiles come from its origin. Named by --base-url (true) or by the setting.
class ExternalBackendTest : public RuntimeTest, public testing::WithParamInterface<bool> {};

TEST_P(ExternalBackendTest, IsUsedForRequestsAndTiles) {
  devserver::Settings settings;
  settings.db_path = ":memory:";
  devserver::Server external(settings);
  // Started before the app, because its address goes into the options that Start reads.
  ASSERT_TRUE(external.Start().ok());
  if (GetParam()) {
    options.base_url = external.api_url();
  } else {
    options.settings.push_back("backend_base_url=" + external.api_url());
  }
  ASSERT_TRUE(Start());
  EXPECT_EQ(runtime->backend(), nullptr);
  const auto& lines = shell->log().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const auto& line) { return line.text.starts_with("backend: "); }),
            1);
  EXPECT_TRUE(LogHas("backend: " + external.api_url()));
  EXPECT_EQ(runtime->map_tiles().config().url_template,
            external.base_url() + "tiles/{z}/{x}/{y}.png");
  ASSERT_TRUE(RunUntil([&] { return Logged(external, "/api/auth/TEST_VERSION"); }));

  const platform::TileId tile{3, 2, 4};
  // Want gives null until the tile is there, so calling it every frame both asks for the tile and
  // polls for it.
  ASSERT_TRUE(
      RunUntil([&] { return runtime->map_tiles().Want(tile, shell->world().time()) != nullptr; }));
  EXPECT_TRUE(Logged(external, "/tiles/3/2/4.png"));
  // The server is a local and ends before TearDown runs, so the wait for exchanges in flight, at
  // most 3 seconds, is done here too.
  RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);
  shell.reset();  // nothing of the app may outlive the backend it talks to
  runtime.reset();
}

INSTANTIATE_TEST_SUITE_P(NamedBy, ExternalBackendTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Option" : "Setting"; });

}  // namespace
}  // namespace screens_test
