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

  // Starts the app and waits past the client's first second.
  bool StartApp();
  // Loads the destinations and enters as a new guest, so requests carry a user.
  bool SignIn();
  // A restaurant of the selected destination that takes reservations.
  core::LugarRef ReservablePlace();

  // The requests of one action, oldest first.
  std::vector<devserver::LoggedRequest> Requests(std::string_view action) const;
  // Runs `seconds` of frames, letting replies in flight arrive.
  void Settle(double seconds = 0.5) {
    RunUntil([] { return false; }, seconds);
  }

  template <class T>
  T* Get(std::string_view path) const {
    engine::SceneObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  backend::RequestSystem& RS() const { return *core::SingletonManager::singleton->RS; }

  // Layout files loaded besides the services; a test may add some before starting.
  std::vector<std::string> layouts = {"MapDetails.layout.json", "MapList.layout.json",
                                      "Reservacion.layout.json"};

 private:
  std::filesystem::path test_assets_;
};

// The value of a logged request's form field; empty when it has none.
std::string FieldValue(const devserver::LoggedRequest& request, std::string_view name);

}  // namespace screens_test
