#pragma once
// The place details, tourist-information, promotions and advertising screens in the whole app,
// headless, against the embedded development backend. Only these screens' layouts are loaded,
// with the real navigation graph, so the tests do not wait on the other screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backend/request_system.hpp"
#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "devserver/request_log.hpp"
#include "platform/native_maps.hpp"
#include "screens/content/detail_screens.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {

// The layout files of these screens (the services come with every start).
const std::vector<std::string>& ContentLayouts();

// A place made here rather than read from a reply.
core::LugarRef NewPlace(int id, std::string name);

class ContentTest : public RuntimeTest {
 protected:
  void SetUp() override;

  // Starts the app and waits past the client's first second.
  bool StartApp();
  // Loads the destinations and enters as a new guest, so favourites have a user.
  bool SignIn();
  // Every place of the selected destination's catalogue, as its lists give them.
  core::LugarList LoadPlaces();

  // Opens the place's detail screen as a list does; true once its view is shown.
  bool OpenPlace(const core::LugarRef& lugar, std::string_view view);
  // Waits until the screen holds a carousel of its place.
  bool WaitCarousel(const screens::DetailScreen& screen);
  // Hands the screen a carousel as if its reply had arrived for `place_id`.
  void GiveCarousel(const core::Carrusel& carrusel, std::string place_id);

  // Presses and lifts the pointer at the object's centre, as a finger would.
  void Tap(const engine::SceneObject& object);
  // Some device log line is exactly `line`.
  bool LoggedLine(std::string_view line) const;

  // The requests of one action, oldest first.
  std::vector<devserver::LoggedRequest> Requests(std::string_view action) const;
  // The addresses opened in the system's handler so far.
  const std::vector<std::string>& Opened() const;
  const std::vector<platform::DirectionsRequest>& Directions() const;

  template <class T>
  T* Get(std::string_view path) const {
    engine::SceneObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  backend::RequestSystem& RS() const { return *core::SingletonManager::singleton->RS; }

 private:
  std::filesystem::path test_assets_;
};

// The value of a logged request's form field; empty when it has none.
std::string FormValue(const devserver::LoggedRequest& request, std::string_view name);

}  // namespace screens_test
