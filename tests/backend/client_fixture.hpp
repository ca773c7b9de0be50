#pragma once
// The shared services started as the app starts them, over a scratch platform whose backend is
// a FakeBackend on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/request_frame.hpp"
#include "backend/request_system.hpp"
#include "backend/wiring.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/reply_reader.hpp"
#include "tests/backend/fake_backend.hpp"
#include "tests/core/test_platform.hpp"

namespace backend_test {

// A request with no fields and nothing to do with its reply.
inline backend::Request Bare(backend::Operation operation) {
  backend::Request r;
  r.operation = operation;
  return r;
}

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() { t.settings.backend_base_url = backend.base_url(); }

  // Builds the services object, inactive, then starts it as the app does.
  void StartServices() {
    services = &t.world.CreateObject("Services");
    services->SetActive(false);
    holder = &services->AddComponent<core::SingletonManager>();
    rs = &services->AddComponent<backend::RequestSystem>();
    dm = &services->AddComponent<core::DataManager>();
    utl = &services->AddComponent<core::Utilities>();
    lm = &services->AddComponent<localization::LenguajeManager>();
    holder->RS = rs;
    holder->DM = dm;
    holder->UTL = utl;
    holder->LM = lm;
    backend::StartServices(*services, t.platform);
  }
  // Starts the services and runs the first frame (the version check goes out), then lets
  // the client's first second pass so that requests are sent.
  void StartAndPassFirstSecond() {
    StartServices();
    RunUntil([this] { return backend.received("TEST_VERSION").size() == 1; });
    RunUntil([this] { return rs->statusComplete; });
    rs->timer = 1.0f;
    t.log.Clear();
  }

  // Frames until `done` holds, as the app's loop runs them; false if it never did.
  bool RunUntil(const std::function<bool()>& done, double frame_seconds = 0.02,
                int max_frames = 1000) {
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      t.http.Wait(std::chrono::milliseconds(5));
      platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(5));
      t.world.Frame(frame_seconds);
    }
    return done();
  }

  // Sends a request and frames until its `finished` ran; the outcome, if it ran.
  std::optional<backend::RequestOutcome> SendAndWait(backend::Request request,
                                                     double frame_seconds = 0.02) {
    // Shared: a request that did not reach the backend may be sent again after this returns.
    auto outcome = std::make_shared<std::optional<backend::RequestOutcome>>();
    auto then = request.finished;
    request.finished = [outcome, then](backend::RequestOutcome o) {
      *outcome = o;
      if (then) then(o);
    };
    rs->Send(std::move(request));
    RunUntil([&] { return outcome->has_value(); }, frame_seconds);
    return *outcome;
  }

  FakeBackend backend;
  core_test::TestPlatform t;
  engine::SceneObject* services = nullptr;
  core::SingletonManager* holder = nullptr;
  backend::RequestSystem* rs = nullptr;
  core::DataManager* dm = nullptr;
  core::Utilities* utl = nullptr;
  localization::LenguajeManager* lm = nullptr;
};

}  // namespace backend_test
