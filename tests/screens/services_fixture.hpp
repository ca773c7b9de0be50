#pragma once
// The shared services started over a scratch platform, for tests of screen components. The
// client points at a closed loopback port: its version check fails at once, nothing leaves
// the machine.

#include <gtest/gtest.h>

#include "backend/request_system.hpp"
#include "backend/wiring.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "tests/core/test_platform.hpp"

namespace screens_test {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    t.settings.backend_base_url = "http://127.0.0.1:9/api/auth/";
    engine::SceneObject& services = t.world.CreateObject("Services");
    services.SetActive(false);
    auto& holder = services.AddComponent<core::SingletonManager>();
    rs = &services.AddComponent<backend::RequestSystem>();
    dm = &services.AddComponent<core::DataManager>();
    utl = &services.AddComponent<core::Utilities>();
    holder.RS = rs;
    holder.DM = dm;
    holder.UTL = utl;
    holder.LM = &services.AddComponent<localization::LenguajeManager>();
    backend::StartServices(services, t.platform);
    t.log.Clear();
  }

  // The device log's lines since the last call, and forgets them. The Navigator's own notes
  // (no graph is loaded here) are left out.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    for (std::string& line : t.log.texts())
      if (!line.starts_with("navigation: ")) lines.push_back(std::move(line));
    t.log.Clear();
    return lines;
  }

  core_test::TestPlatform t;
  backend::RequestSystem* rs = nullptr;
  core::DataManager* dm = nullptr;
  core::Utilities* utl = nullptr;
};

}  // namespace screens_test
