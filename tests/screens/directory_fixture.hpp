#pragma once
// The directory screens in the whole app, headless, against the embedded development backend.
// The app is started on the directory's layouts alone, with the navigation graph cut down to
// their views, so these tests do not wait on the other screens; the layouts and the graph's
// transitions are the real ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backend/request_system.hpp"
#include "devserver/request_log.hpp"
#include "engine/draw.hpp"
#include "engine/input.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "platform/json.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {

// The directory's screen layouts (the services come with every start).
inline const std::vector<std::string>& DirectoryLayouts() {
  static const std::vector<std::string> files = {
      "DetallesCategoria.layout.json", "Favoritos.layout.json", "Menu.layout.json",
      "MenuCategory.layout.json", "MenuCiudad.layout.json"};
  return files;
}

// A place made here rather than read from a reply.
core::LugarRef MakePlace(int id, std::string name, core::PAQUETE paquete);

// The graph with only the views whose objects these layouts make.
std::string DirectoryGraph(std::string_view full_graph, const std::set<std::string>& views);

class DirectoryTest : public RuntimeTest {
 protected:
  void SetUp() override;
  // Loads the destinations, signs in as a new guest and waits for the home's categories.
  bool EnterHome();

  // Opens the place list of the first category without subcategories or maps, and waits for
  // its places.
  bool OpenPlaceListWithoutSubcategories();

  // Ends the editing of `field` with `text` typed into it, as the visitor confirming it.
  void TypeAndSubmit(const engine::SceneObject& field, std::string_view text);

  void ClearRequests() { backend().ClearRequestLog(); }
  // Events sent since the last call, in order, from the device log.
  std::vector<std::string> TakeEvents();

  std::size_t log_seen_ = 0;
};

}  // namespace screens_test
