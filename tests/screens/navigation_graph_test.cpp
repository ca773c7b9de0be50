// The navigation graph file against the events the code sends. The engine's Navigator refuses a
// graph naming views whose objects do not exist, so the file is read as JSON here and loaded
// into a world that holds every view's object.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "platform/json.hpp"
#include "screens/shell/navigation_events.hpp"

namespace screens {
namespace {

// Checks navigation.json from two sides. Read as plain JSON, its events are compared with the
// names the code declares and with the text literals found in the sources' send calls, and its
// transitions with its own views. Loaded into a Navigator over a world holding one object per
// view, it is then walked through a whole visit. The fixture parses the file once per test, and
// each test asserts that this worked before it touches the document.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class NavigationGraph : public ::testing::Test {
 protected:
  // PASEO_ASSETS_DIR comes from the build. A file that is missing or does not parse leaves
  // document_ empty instead of failing here, which is why the tests begin with
  // ASSERT_TRUE(document_).
  NavigationGraph() : text_(ReadFile(std::filesystem::path(PASEO_ASSETS_DIR) / "navigation.json")) {
    auto parsed = platform::JsonDocument::Parse(text_);
    if (parsed.ok()) document_.emplace(std::move(parsed.value()));
  }
  // Needs a parsed document: dereferencing the empty optional is undefined. Keys() goes through
  // here and has the same condition.
  platform::JsonValue Root() const { return document_->root(); }
  std::set<std::string> Keys(std::string_view member) const {
    std::set<std::string> keys;
    for (const auto& m : Root()[member].members()) keys.emplace(m.key);
    return keys;
  }

  std::string text_;
  std::optional<platform::JsonDocument> document_;
};

// "Back" is the Navigator's own: the views before the last event, unless the graph defines it.
TEST_F(NavigationGraph, HandlesEveryEventTheCodeNames) {
  ASSERT_TRUE(document_);
  const std::set<std::string> events = Keys("events");
  for (std::string_view name : event::kAll) {
    if (name == event::kBack) continue;
    EXPECT_TRUE(events.count(std::string(name))) << name;
  }
  // A "Back" event in the graph would take the place of the Navigator's own, which the visit below
  // relies on.
  EXPECT_FALSE(events.count("Back"));
}

// Every literal event sent anywhere in the screens and the backend client.
TEST_F(NavigationGraph, HandlesEveryEventSentInTheSources) {
  ASSERT_TRUE(document_);
  const std::set<std::string> events = Keys("events");
  // The arguments of each call, then every text literal in them ("a ? \"X\" : \"Y\"").
  const std::regex call(R"re((?:sendNavigationEvent|SendEvent)\(([^;]*)\);)re");
  const std::regex literal(R"re("([^"]*)")re");
  // Guards against a search that matches nothing, for example after the send functions are
  // renamed; the test would then pass without checking a name.
  int found = 0;
  for (const char* folder : {"screens", "backend"}) {
    const auto root = std::filesystem::path(PASEO_SOURCE_DIR) / folder;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
      // Calls in headers are not searched.
      if (file.path().extension() != ".cpp") continue;
      const std::string source = ReadFile(file.path());
      for (std::sregex_iterator c(source.begin(), source.end(), call), end; c != end; ++c) {
        // Needs to be a named string, because the inner iterator points into it while it runs. A
        // call that passes only a variable has no literal and adds nothing here.
        const std::string args = (*c)[1].str();
        for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l) {
          const std::string name = (*l)[1].str();
          ++found;
          EXPECT_TRUE(name == "Back" || events.count(name))
              << name << " sent in " << file.path().filename();
        }
      }
    }
  }
  EXPECT_GT(found, 0);
}

TEST_F(NavigationGraph, NamesOnlyItsOwnViewsUnderTheCanvas) {
  ASSERT_TRUE(document_);
  const std::set<std::string> views = Keys("views");
  for (const auto& m : Root()["views"].members()) {
    auto path = m.value.string();
    ASSERT_TRUE(path.ok()) << m.key;
    // A view's path follows from its key: the view "Login" must be at "Canvas/Login".
    EXPECT_EQ(std::string(*path), "Canvas/" + std::string(m.key));
  }
  auto check = [&](const platform::JsonValue& names, const std::string& where) {
    // A name that is not a string is looked up as an empty one and not passed over.
    for (platform::JsonValue n : names.elements())
      EXPECT_TRUE(views.count(std::string(n.string().value_or("")))) << where;
  };
  check(Root()["start"], "start");
  for (const auto& e : Root()["events"].members()) {
    // An event holds either one transition or an array of them; both are brought into one list so
    // that the same check serves them.
    std::vector<platform::JsonValue> transitions;
    if (e.value.is_array())
      for (platform::JsonValue t : e.value.elements()) transitions.push_back(t);
    else
      transitions.push_back(e.value);
    for (const auto& t : transitions)
      for (const char* key : {"from", "show", "hide"}) check(t[key], std::string(e.key));
  }
}

// With every view's object present, the Navigator takes the file and a visit walks through it.
TEST_F(NavigationGraph, LoadsAndLeadsAVisitThroughTheScreens) {
  ASSERT_TRUE(document_);
  engine::World world;
  world.SetLogSink([](std::string_view) {});
  engine::SceneObject& canvas = world.CreateObject("Canvas");
  // The objects must exist before the graph is loaded, since the Navigator refuses views without
  // one.
  for (const std::string& view : Keys("views")) world.CreateObject(view, &canvas);
  engine::Navigator navigator(world);
  engine::Status loaded = navigator.LoadGraphText(text_, "navigation.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  navigator.ShowStart();
  EXPECT_EQ(navigator.shown_views(), std::vector<std::string>{"Splash"});

  // Each step starts from the views the one before left, so the order matters. SelectCategory
  // appears twice for this reason: from the home it leads to MenuCategory, from
  // InformationCategories it adds Information.
  struct Step {
    const char* event;
    std::vector<std::string> shown;  // in name order
  } visit[] = {
      {"SplashToNewLogin", {"NewLogin"}},
      {"LoginSuccess", {"MenuPrincipal", "Publicidad", "TabBar"}},
      {"SelectCategory", {"MenuCategory", "Publicidad", "TabBar"}},
      {"SelectSubcategory", {"DetallesCategoria", "Publicidad", "TabBar"}},
      {"SelectBusiness", {"DetallesNegocio", "Publicidad", "TabBar"}},
      {"MakeReservation", {"Publicidad", "Reservacion", "TabBar"}},
      {"GoToMenuPrincipal", {"MenuPrincipal", "Publicidad", "TabBar"}},
      {"TabInfo", {"InformationCategories", "Publicidad", "TabBar"}},
      {"SelectCategory", {"Information", "InformationCategories", "Publicidad", "TabBar"}},
      {"GoToDetallesBasic", {"DetallesBasic", "Publicidad", "TabBar"}},
      {"BackToHome", {"MenuPrincipal", "Publicidad", "TabBar"}},
      {"GoToLegales", {"Legales", "Publicidad", "TabBar"}},
      {"GoToLogin", {"Login"}},
      {"GoToMaps", {"MapList"}},
      {"GoToDetailedMap", {"MapDetails"}},
      {"Back", {"MapList"}},
      {"GoToLogin", {"Login"}},
  };
  for (const Step& step : visit) {
    SCOPED_TRACE(step.event);
    // Going back is a call of its own and not an event of the graph; here it returns from
    // MapDetails to MapList.
    if (std::string_view(step.event) == "Back")
      EXPECT_TRUE(navigator.Back());
    else
      EXPECT_TRUE(navigator.SendEvent(step.event));
    EXPECT_EQ(navigator.shown_views(), step.shown);
  }
}

}  // namespace
}  // namespace screens
