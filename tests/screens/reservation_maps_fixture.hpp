#pragma once
// The reservation form and the map screens in the whole app, headless, against the embedded
// development backend. Only their layouts are loaded, with the real navigation graph (views
// without a layout are skipped), so the tests wait on no other screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backend/request_system.hpp"
#include "core/catalogue_records.hpp"
#include "devserver/request_log.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {

class ReservationMapsTest : public RuntimeTest {
 protected:
  void SetUp() override;

  // Loads the destinations and enters as a new guest, so requests carry a user.
  bool SignIn();
  // A restaurant of the selected destination that takes reservations.
  core::LugarRef ReservablePlace();

  // Layout files loaded besides the services; a test may add some before starting.
  bool StartApp() {
    for (const std::string& file : layouts) AddLayout(file);
    return RuntimeTest::StartApp();
  }
  std::vector<std::string> layouts = {"MapDetails.layout.json", "MapList.layout.json",
                                      "Reservacion.layout.json"};
};

}  // namespace screens_test
