// Views switched by named events, the history behind "Back", popups, and graph file errors.

#include "engine/navigation.hpp"

#include <gtest/gtest.h>

#include "probe.hpp"

namespace engine_test {
namespace {

// Loads a small graph of views, popups and events into a Navigator and checks which views are
// shown after events, steps back and failed loads. The graph's paths point at objects below
// "Canvas", which the fixture has to create before it loads the text. Sending an event picks one
// of its transitions, hides and shows the views that transition names, and adds to the history
// that Back() undoes. The last cases feed in faulty graphs and compare the whole error text.
const char* kGraph = R"({
  "views": { "Login": "Canvas/Login", "Home": "Canvas/Home", "Header": "Canvas/Header",
             "Maps": "Canvas/Maps", "Details": "Canvas/Details" },
  "popups": { "Alert": "Canvas/Alert" },
  "start": ["Login"],
  "events": {
    "LoginSuccess": { "show": ["Home", "Header"], "hide": ["Login"] },
    "GoToMaps": [ { "from": ["Login"], "show": ["Maps"], "hide": ["Login"] },
                  { "from": ["Home"], "show": ["Maps"], "hide": ["Home", "Header"] } ],
    "SelectBusiness": { "from": ["Home"], "show": ["Details"], "hide": ["Home"] }
  }
})";

class NavigationTest : public EngineTest, public ::testing::Test {
 protected:
  NavigationTest() : nav(world) {
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    // The objects start active and are created here, so later events record show and hide steps
    // but no create. ShowStart() then turns off the views that are not start views, and the popup.
    for (const char* name : {"Login", "Home", "Header", "Maps", "Details", "Alert"})
      Make(name, &canvas);
    engine::Status s = nav.LoadGraphText(kGraph, "graph.json");
    EXPECT_TRUE(s.ok()) << s.error;
    nav.ShowStart();
    Take();
  }
  engine::Navigator nav;
};

using Views = std::vector<std::string>;

TEST_F(NavigationTest, StartShowsOnlyTheStartViews) {
  EXPECT_EQ(nav.shown_views(), (Views{"Login"}));
  EXPECT_FALSE(world.Find("Canvas/Alert")->active_self());
}

TEST_F(NavigationTest, EventHidesThenShowsTheViewsItNames) {
  EXPECT_TRUE(nav.SendEvent("LoginSuccess"));
  EXPECT_EQ(nav.shown_views(), (Views{"Header", "Home"}));
  // Hiding comes first, then showing in the order the graph lists: Home, Header. shown_views()
  // gives the names alphabetically instead, hence Header before Home above.
  EXPECT_EQ(Take(), (Steps{"Login:hide", "Home:show", "Header:show"}));
}

TEST_F(NavigationTest, FirstTransitionWhoseFromViewIsShownApplies) {
  nav.SendEvent("LoginSuccess");
  // The first transition needs Login, which is no longer shown, so the second one applies. It also
  // hides Header, which leaves Maps alone.
  EXPECT_TRUE(nav.SendEvent("GoToMaps"));
  EXPECT_EQ(nav.shown_views(), (Views{"Maps"}));
}

TEST_F(NavigationTest, UnknownOrInapplicableEventIsLoggedAndChangesNothing) {
  // In turn: a name the graph lacks, an event whose "from" view Home is not shown, and a known
  // name in the wrong case.
  for (const char* event : {"NoSuchEvent", "SelectBusiness", "loginsuccess"}) {
    log.clear();
    EXPECT_FALSE(nav.SendEvent(event));
    EXPECT_EQ(nav.shown_views(), (Views{"Login"}));
    EXPECT_EQ(log, (std::vector<std::string>{"navigation: no transition for event \"" +
                                             std::string(event) + "\""}));
  }
  EXPECT_EQ(nav.history_size(), 0u);
  EXPECT_TRUE(Take().empty());
}

TEST_F(NavigationTest, BackRestoresTheViewsShownBeforeEachEvent) {
  nav.SendEvent("LoginSuccess");
  nav.SendEvent("SelectBusiness");
  EXPECT_EQ(nav.shown_views(), (Views{"Details", "Header"}));
  // "Back" is not in the graph; sent as an event it does what Back() does. The views go from
  // Details and Header to Header and Home, then to Login.
  EXPECT_TRUE(nav.SendEvent("Back"));
  EXPECT_EQ(nav.shown_views(), (Views{"Header", "Home"}));
  EXPECT_TRUE(nav.Back());
  EXPECT_EQ(nav.shown_views(), (Views{"Login"}));
  log.clear();
  EXPECT_FALSE(nav.Back());
  EXPECT_EQ(nav.shown_views(), (Views{"Login"}));
  EXPECT_EQ(log, (std::vector<std::string>{"navigation: nothing to go back to"}));
}

TEST_F(NavigationTest, HistoryKeepsOnlyTheLatestEvents) {
  nav.AddTransition("Flip", {{}, {"Home"}, {"Login"}});
  nav.AddTransition("Flop", {{}, {"Login"}, {"Home"}});
  // Even rounds send "Flip" and odd ones "Flop". Ten more events are sent than the history holds,
  // and its size stops at the limit.
  for (std::size_t i = 0; i < engine::Navigator::kMaxHistory + 10; ++i)
    nav.SendEvent(i % 2 ? "Flop" : "Flip");
  EXPECT_EQ(nav.history_size(), engine::Navigator::kMaxHistory);
}

TEST_F(NavigationTest, PopupsAreShownByNameAndMissingOnesGiveNothing) {
  engine::Ref<engine::SceneObject> alert = nav.ShowPopup("Alert");
  ASSERT_TRUE(alert);
  EXPECT_TRUE(alert->active_self());
  EXPECT_FALSE(nav.ShowPopup("Missing"));
  EXPECT_TRUE(nav.HidePopup("Alert"));
  EXPECT_FALSE(alert->active_self());
}

TEST_F(NavigationTest, MissingViewsCanBeAllowedAndAreListedThenSkipped) {
  nav.set_missing_views_allowed(true);
  engine::Status s = nav.LoadGraphText(
      R"({"views": {"Home": "Canvas/Home", "Later": "Canvas/Later"},
          "events": {"Go": {"show": ["Later"], "hide": ["Home"]}}})",
      "partial.json");
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(nav.missing_views(), std::vector<std::string>{"Canvas/Later"});
  // The event still applies: Home is hidden, and the absent "Later" is passed over. Without the
  // setting, the load would fail as in the "MissingObject" case below.
  EXPECT_TRUE(nav.SendEvent("Go"));
  EXPECT_FALSE(nav.IsShown("Later"));
  EXPECT_FALSE(nav.IsShown("Home"));
}

struct GraphErrorCase {
  const char* name;
  const char* json;
  const char* error;
};

// NavigationTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class GraphErrorTest : public NavigationTest,
                       public ::testing::WithParamInterface<GraphErrorCase> {};

TEST_P(GraphErrorTest, IsReportedAndChangesNothing) {
  engine::Status s = nav.LoadGraphText(GetParam().json, "bad.json");
  EXPECT_EQ(s.error, GetParam().error);
  EXPECT_TRUE(nav.SendEvent("LoginSuccess")) << "the earlier graph still holds";
}

// Names are looked up in the new text alone: "UnknownStartView" fails although the graph loaded
// earlier has a view "Home".
INSTANTIATE_TEST_SUITE_P(
    Errors, GraphErrorTest,
    ::testing::Values(GraphErrorCase{"Malformed", "{",
                                     "bad.json: malformed JSON: The JSON document has an "
                                     "improper structure: missing or superfluous commas, "
                                     "braces, missing keys, etc."},
                      GraphErrorCase{"MissingObject", R"({"views": {"X": "Canvas/Nope"}})",
                                     "bad.json: views 'X': no object at 'Canvas/Nope'"},
                      GraphErrorCase{"UnknownViewInEvent",
                                     R"({"views": {"Home": "Canvas/Home"},
                           "events": {"LoginSuccess": {"show": ["Nope"]}}})",
                                     "bad.json: event 'LoginSuccess': unknown view 'Nope'"},
                      GraphErrorCase{"UnknownTransitionKey",
                                     R"({"views": {"Home": "Canvas/Home"},
                           "events": {"E": {"shw": ["Home"]}}})",
                                     "bad.json: event 'E': unknown key 'shw'"},
                      GraphErrorCase{"UnknownStartView", R"({"start": ["Home"]})",
                                     "bad.json: start: unknown view 'Home'"},
                      GraphErrorCase{"UnknownTopKey", R"({"view": {}})",
                                     "bad.json: unknown key 'view'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_test
