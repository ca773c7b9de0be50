/*
 * Checks how the client starts and how it keeps account of its requests. Starting the services
 * runs the creation steps at once, while the first-frame steps, and with them the first request,
 * wait until the world runs a frame. Requests sent before the client's timer reaches one second
 * are dropped, so the tests about the flag, the count and the overlay first let that second pass.
 * They then drive frames by hand against a fake backend that can hold its reply back, which keeps
 * a request in flight for as long as a check needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/backend/client_fixture.hpp"

namespace backend_test {
namespace {

// Writes each of its steps to a shared list, and whether the holder was registered then.
class StartupProbe : public engine::Component {
 public:
  std::string label;
  // Belongs to the test. OnCreate writes through it unchecked, so it has to be set before the
  // object becomes active.
  std::vector<std::string>* steps = nullptr;
  PASEO_COMPONENT(StartupProbe)

 protected:
  void OnCreate() override { steps->push_back("create " + label); }
  // Looks at the holder at the moment of the call, so the list shows whether it was registered by
  // then and not just at the end.
  void OnFirstFrame() override {
    steps->push_back("first frame " + label +
                     (core::SingletonManager::singleton ? " (holder ready)" : " (no holder)"));
  }
};

class StartupTest : public ClientTest {
 protected:
  // The object must still be inactive here: the label and the list are set after AddComponent, and
  // on an active object OnCreate could run before them.
  void AddProbe(engine::SceneObject& on, std::string label) {
    auto& probe = on.AddComponent<StartupProbe>();
    probe.label = std::move(label);
    probe.steps = &steps;
  }
  // One list for all probes of a test, so that its order is the order of calls across objects.
  std::vector<std::string> steps;
};

// Every creation step must come before any first-frame step, on the parent as on its child. The
// first probe sits ahead of the holder and still has to see it, so a holder that registered only
// in its own first-frame step would come too late.
TEST_F(StartupTest, CreationStepsThenFirstFrameStepsWithTheHolderRegistered) {
  // A probe ahead of the holder on its object, and a screen active at load under it.
  services = &t.world.CreateObject("Services");
  // Holds the creation steps back until the probes, the holder and its RS are all in place.
  services->SetActive(false);
  AddProbe(*services, "before holder");
  holder = &services->AddComponent<core::SingletonManager>();
  rs = &services->AddComponent<backend::RequestSystem>();
  holder->RS = rs;
  AddProbe(t.world.CreateObject("Screen", services), "screen");
  backend::StartServices(*services, t.platform);
  // Nothing is sent by the start itself; the version check needs a frame.
  EXPECT_TRUE(backend.received().empty());
  RunUntil([&] { return !backend.received().empty(); });

  EXPECT_EQ(steps, (std::vector<std::string>{"create before holder", "create screen",
                                             "first frame before holder (holder ready)",
                                             "first frame screen (holder ready)"}));
  EXPECT_EQ(backend.received().front().path, "/api/auth/TEST_VERSION");
}

TEST_F(StartupTest, CreationTakesTheAddressesFromTheSettingsAndStartsTheSdk) {
  struct Case {
    const char* name;
    bool local;
  } cases[] = {{"backend", false}, {"local development backend", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A platform for each case, so that the count of SDK starts begins afresh and the second case
    // cannot see the first one's settings.
    core_test::TestPlatform run;
    run.settings.use_dev_backend = c.local;
    run.settings.backend_base_url = "https://paseo.example/api/auth/";
    run.settings.dev_base_url = "http://127.0.0.1:1/api/auth/";
    engine::SceneObject& root = run.world.CreateObject("Services");
    root.SetActive(false);
    auto& client = root.AddComponent<backend::RequestSystem>();
    backend::StartServices(root, run.platform);
    EXPECT_EQ(client.isLocalTest, c.local);
    EXPECT_EQ(client.localURL, "http://127.0.0.1:1/api/auth/");
    // localURL is filled in both cases, but baseURL takes it only with the development backend
    // switched on. With the switch off, baseURL is the address from backend_base_url.
    EXPECT_EQ(client.baseURL, c.local ? client.localURL : "https://paseo.example/api/auth/");
    EXPECT_EQ(run.facebook.init_requests(), 1);
  }
}

// The device language is set before the start because it is read in the creation step; the checks
// follow without a frame in between.
TEST_F(StartupTest, LanguageIsChosenFromTheDeviceAtCreation) {
  t.device.language = "es";
  StartServices();
  EXPECT_EQ(lm->currentLenguage, localization::LENGUAJE::SPANISH);
  EXPECT_TRUE(t.log.Contains("This system is in Español. "));
  // The self-translating widgets find it through the registered holder.
  EXPECT_EQ(localization::SharedLenguajeManager(), lm);
}

// The clock runs on fixed ticks; requests are dropped until it reaches one second.
TEST_F(StartupTest, RequestsAreDroppedSilentlyDuringTheFirstSecond) {
  StartServices();
  // Start-up writes lines of its own, which would fail the check of the log below.
  t.log.Clear();
  // Even without network the guard is silent in the first second.
  t.device.reachability = platform::Reachability::NotReachable;
  int ticks = 0;
  int dropped = 0;
  // One request goes out per tick, so the drops must equal the ticks: 50 steps of 0.02 s make one
  // second. The limit of 100 ends the loop should the timer stand still.
  while (rs->timer < 1.0f && ticks < 100) {
    backend::Request r;
    r.operation = backend::Operation::GetStates;
    r.refused = [&dropped] { ++dropped; };
    rs->Send(std::move(r));
    t.world.Frame(t.world.clock().fixed_step);
    ++ticks;
  }
  EXPECT_NEAR(ticks, 50, 1);  // 0.02 s ticks, give or take the float sum's rounding
  EXPECT_EQ(dropped, ticks);
  // The only line is the version check's reply body.
  for (const std::string& line : t.log.texts()) EXPECT_EQ(line, R"({"STATUS": 0})");

  t.device.reachability = platform::Reachability::LocalNetwork;

  EXPECT_EQ(SendAndWait(Bare(backend::Operation::GetStates)), backend::RequestOutcome::Succeeded);
  // Exactly one arrives: the dropped requests were not kept back to be sent later.
  EXPECT_TRUE(backend.received("GETSTATES").size() == 1);
}

// GetStates clears statusComplete but leaves query alone, whereas the entries request raises query
// to 1, and the overlay follows query.
TEST_F(StartupTest, BusyOverlayFollowsTheCountedRequestsOnly) {
  StartAndPassFirstSecond();
  engine::SceneObject& overlay = t.world.CreateObject("Busy");
  rs->canvas = &overlay;
  // The last value holds the reply back until Release, so both requests stay in flight during the
  // checks.
  backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});

  rs->Send(Bare(backend::Operation::GetStates));
  t.world.Frame(0.02);
  EXPECT_FALSE(rs->statusComplete);
  EXPECT_FALSE(overlay.active_self());  // an uncounted request in flight

  rs->Send(Bare(backend::Operation::GetPlacesByCategoryInfoTourist));
  t.world.Frame(0.02);
  EXPECT_EQ(rs->query, 1);
  EXPECT_TRUE(overlay.active_self());

  backend.Release();
  ASSERT_TRUE(RunUntil([&] { return rs->query == 0 && rs->statusComplete; }));
  // The overlay is brought up to date during a frame, so one more has to run after the count is
  // back at zero.
  t.world.Frame(0.02);
  EXPECT_FALSE(overlay.active_self());
}

// The reply is held and never released, so only the stopping can restore the count and the flag.
// No frame runs before the checks: both must be put back within SetActive, and the finished
// callback must stay silent.
TEST_F(StartupTest, AStoppedRequestStillPutsTheFlagAndCountBack) {
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});
  bool finished = false;
  backend::Request r;
  r.operation = backend::Operation::GetPlacesByCategoryInfoTourist;
  r.finished = [&finished](backend::RequestOutcome) { finished = true; };
  rs->Send(std::move(r));
  EXPECT_EQ(rs->query, 1);
  services->SetActive(false);  // stops the client's tasks
  EXPECT_EQ(rs->query, 0);
  EXPECT_TRUE(rs->statusComplete);
  EXPECT_FALSE(finished);
}

// No frame runs after openImage, so only the beginning of the load is seen, and it does not matter
// that the picture is missing: the viewer is shown, one task is running and the tint is set.
TEST_F(StartupTest, PictureViewerLoadsThroughTheClientsCachingLoader) {
  StartAndPassFirstSecond();
  engine::SceneObject& viewer = t.world.CreateObject("Viewer");
  auto& raw = t.world.CreateObject("Picture", &viewer).AddComponent<engine::RawImage>();
  viewer.SetActive(false);
  utl->img = &viewer;
  utl->openImage(backend.base_url() + "no-such-picture.jpg");
  EXPECT_TRUE(viewer.active_self());
  EXPECT_EQ(utl->task_count(), 1u);
  EXPECT_EQ(raw.color, engine::Color::Black());  // the caching loader's loading tint
}

}  // namespace
}  // namespace backend_test
