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

  // Some device log line is exactly `line`.
  bool LoggedLine(std::string_view line) const;

  // The addresses opened in the system's handler so far.
  const std::vector<std::string>& Opened() const;
  const std::vector<platform::DirectionsRequest>& Directions() const;
};

}  // namespace screens_test
