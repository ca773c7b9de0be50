// The splash and the anonymous-entry screen through their layouts: permission, destination
// list and detection, the anonymous sign-in, the form and the guest entry.

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "backend/location_requests.hpp"
#include "devserver/demo_texts.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"
#include "screens/account/new_login_controller.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

constexpr const char* kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

class EntryScreenTest : public AccountTest {};

TEST_F(EntryScreenTest, FirstStartAsksPermissionAndSignsInAnonymouslyToTheHome) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Shown("Splash"));
  ASSERT_TRUE(WaitForView("NewLogin"));
  EXPECT_EQ(shell->phone().device.permissions.prompts(), std::vector<std::string>{kFineLocation});
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  EXPECT_FALSE(Shown("NewLogin"));
  EXPECT_FALSE(Shown("Splash"));

  // The splash waited for the client, so none of the entry screen's requests was dropped.
  EXPECT_EQ(Requests("GETSTATES").size(), 1u);
  const auto signins = Requests("NEWREGISTERLOGIN");
  ASSERT_EQ(signins.size(), 1u);
  EXPECT_EQ(Field(signins[0], "AGE"), "-1");
  EXPECT_EQ(Field(signins[0], "NATION"), "-1");
  EXPECT_EQ(Field(signins[0], "GENDER"), "-1");
  EXPECT_GT(DM().user->id, 0);
  // The home does not wait for the detection; it still ends.
  EXPECT_TRUE(RunUntil([&] { return LogHas("LogTest: Fin de proceso"); }));
  // An anonymous sign-in is not remembered.
  EXPECT_EQ(Stored().kind, backend::SignInKind::NONE);
  EXPECT_EQ(Stored().username, "");
}

TEST_F(EntryScreenTest, AnAnonymousStartIsNotSignedInAgainAtTheNextStart) {
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  ASSERT_TRUE(Restart());
  ASSERT_TRUE(WaitForView("NewLogin"));
  EXPECT_FALSE(Shown("Login"));
}

TEST_F(EntryScreenTest, WithoutNetworkNothingIsAskedAndTheGuestEntryStillWorks) {
  options.network = false;
  ASSERT_TRUE(StartUntilShown("NewLogin"));
  RunSeconds(1);
  EXPECT_TRUE(Shown("NewLogin"));
  EXPECT_EQ(DM().ciudadActual, "NONE");
  EXPECT_TRUE(LogHas("LogTest: Fin por falta de internet"));
  EXPECT_TRUE(LogHas("LogTest: Fin Obtener estados por no internet"));
  EXPECT_TRUE(Requests("GETSTATES").empty());
  EXPECT_TRUE(Requests("NEWREGISTERLOGIN").empty());
  EXPECT_FALSE(Alerts().is_showing());

  EXPECT_EQ(Script("tap Canvas/NewLogin/Guest"), "");
  EXPECT_TRUE(Shown("MenuPrincipal"));
  EXPECT_TRUE(Shown("TabBar"));
  EXPECT_EQ(DM().user->id, -1);
}

// A start whose destinations could not be loaded: the screen says so, and once they come (the
// network's return, or the retry) the entry goes on by itself. The anonymous sign-in is sent
// again only when the first one never left the phone; one still on its way is not doubled.
struct FailedStart {
  const char* name;
  bool network_at_start;  // else the destinations fail at the backend and the retry is tapped
};

class FailedStartTest : public AccountTest, public testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, TheEntryGoesOnOnceTheDestinationsComeWithOneSignIn) {
  const FailedStart& c = GetParam();
  options.settings.push_back("offline_replies=true");
  options.network = c.network_at_start;
  ASSERT_TRUE(Start());
  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 1000;
  slow.remaining = 1;
  backend().SetFault("NEWREGISTERLOGIN", slow);
  devserver::Fault broken;
  broken.kind = devserver::FaultKind::kHttpStatus;
  broken.remaining = 1;
  backend().SetFault("GETSTATES", broken);
  ASSERT_TRUE(RunUntil(
      [&] { return Shown("NewLogin") && Find("Canvas/NewLogin/Retry")->active_in_hierarchy(); }));
  if (c.network_at_start) {
    ASSERT_TRUE(RS().SignInPending());
    Tap(*Find("Canvas/NewLogin/Retry"));
  } else {
    backend().ClearFaults();
    shell->phone().device.reachability = platform::Reachability::LocalNetwork;
  }
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal") && !RS().SignInPending(); }));
  RunSeconds(0.5);
  EXPECT_EQ(Requests("NEWREGISTERLOGIN").size(), 1u);
  EXPECT_GT(DM().user->id, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FailedStartTest,
    testing::Values(FailedStart{"NoNetworkAtStart", false},
                    FailedStart{"DestinationsFailedWhileTheSignInIsOnItsWay", true}),
    [](const testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

// The anonymous sign-in of the first frame is refused, so the visitor stays on the form.
class EntryFormTest : public AccountTest {
 protected:
  bool StartOnTheForm() {
    if (!Start()) return false;
    Fail("NEWREGISTERLOGIN", devserver::FaultKind::kFailureStatus, 1);
    if (!WaitForView("NewLogin")) return false;
    // The refusal has been read: the frame logs its error message.
    return RunUntil([&] { return LogHas("injected failure"); }) && Shown("NewLogin");
  }
  screens::NewLoginController& Controller() {
    return *Find("Canvas/NewLogin")->GetComponent<screens::NewLoginController>();
  }
  const engine::Sprite& MarkOf(const char* gender) {
    return Find("Canvas/NewLogin/Genders/" + std::string(gender) + "/Mark")
        ->GetComponent<engine::Image>()
        ->sprite;
  }
};

TEST_F(EntryFormTest, GenderButtonsMarkTheirChoiceOnly) {
  ASSERT_TRUE(StartOnTheForm());
  EXPECT_EQ(Controller().selectedGender, "");
  const struct {
    const char* button;
    const char* gender;
  } cases[] = {{"Female", "Female"}, {"Male", "Male"}, {"Other", "Other"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Script(std::string("tap Canvas/NewLogin/Genders/") + c.button), "") << c.button;
    EXPECT_EQ(Controller().selectedGender, c.gender);
    for (const char* other : {"Male", "Female", "Other"}) {
      const engine::Sprite& want =
          std::string(other) == c.button ? Controller().on : Controller().off;
      EXPECT_TRUE(MarkOf(other) == want) << c.button << " chosen, " << other << " marked wrongly";
    }
  }
}

TEST_F(EntryFormTest, SendsWhatTheVisitorToldAndEntersTheHome) {
  ASSERT_TRUE(StartOnTheForm());
  EXPECT_EQ(Script("type Canvas/NewLogin/Age 34\n"
                   "type Canvas/NewLogin/Nation Canadá\n"
                   "tap Canvas/NewLogin/Genders/Female\n"
                   "tap Canvas/NewLogin/Send"),
            "");
  EXPECT_TRUE(Find("Canvas/TabBar")->active_self());  // the menu is shown at once
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  const auto signins = Requests("NEWREGISTERLOGIN");
  ASSERT_EQ(signins.size(), 2u);
  EXPECT_EQ(Field(signins[1], "AGE"), "34");
  EXPECT_EQ(Field(signins[1], "NATION"), "Canadá");
  EXPECT_EQ(Field(signins[1], "GENDER"), "Female");
  EXPECT_GT(DM().user->id, 0);
}

TEST_F(EntryFormTest, WithoutAGenderSendDoesNothing) {
  ASSERT_TRUE(StartOnTheForm());
  EXPECT_EQ(Script("type Canvas/NewLogin/Age 34\n"
                   "type Canvas/NewLogin/Nation Canada\n"
                   "tap Canvas/NewLogin/Send"),
            "");
  RunFrames(30);
  EXPECT_EQ(Requests("NEWREGISTERLOGIN").size(), 1u);
  EXPECT_TRUE(Shown("NewLogin"));
  EXPECT_FALSE(Alerts().is_showing());
  EXPECT_FALSE(Find("Canvas/TabBar")->active_self());
}

TEST_F(EntryFormTest, TheGuestEntersWithTheDefaultUser) {
  ASSERT_TRUE(StartOnTheForm());
  EXPECT_EQ(Script("tap Canvas/NewLogin/Guest"), "");
  EXPECT_TRUE(Shown("MenuPrincipal"));
  EXPECT_EQ(DM().user->id, -1);
  EXPECT_EQ(Requests("NEWREGISTERLOGIN").size(), 1u);
}

// The visitor enters, as a guest or by the form, while the destination detection still runs
// and the anonymous sign-in of the first frame is still on its way: the home's content comes
// without waiting for the detection, and the header moves to the detected destination once it
// ends. The guest is signed in by that anonymous sign-in, once. The form's sign-in overtakes
// it: the form's user is the visitor's, and the anonymous reply, answered after the form's,
// changes nothing.
struct EarlyEntry {
  const char* name;
  bool by_form;     // else the guest entry
  int geocoder_ms;  // the geocoder's delay; past the app's time-out it never answers
  bool detection_ends_in_the_test;
};

void PrintTo(const EarlyEntry& e, std::ostream* out) {
  *out << e.name;
}

class EarlyEntryTest : public AccountTest, public testing::WithParamInterface<EarlyEntry> {
 protected:
  void Delay(const std::string& target, int ms, int count = -1) {
    devserver::Fault fault;
    fault.kind = devserver::FaultKind::kDelay;
    fault.delay_ms = ms;
    fault.remaining = count;
    backend().SetFault(target, fault);
  }
  std::size_t LoggedCount(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& line : shell->log().lines()) n += line.text == text;
    return n;
  }
};

TEST_P(EarlyEntryTest, TheHomeComesBeforeTheDetectionEndsWithOneSignIn) {
  const EarlyEntry& e = GetParam();
  const auto destinations = devserver::demo::Destinations();
  const auto& cozumel = *std::find_if(destinations.begin(), destinations.end(), [](const auto& d) {
    return d.name == std::string("ISLA DE COZUMEL");
  });
  ASSERT_NE(&cozumel, &destinations.front()) << "the detected destination must not be the first";
  options.position = app::GeoPosition{cozumel.lat, cozumel.lon};
  ASSERT_TRUE(Start());
  Delay("GEOCODE", e.geocoder_ms);
  // Slow enough that the visitor acts, and the form's reply comes, before it is answered.
  Delay("NEWREGISTERLOGIN", e.by_form ? 1000 : 400, 1);
  ASSERT_TRUE(RunUntil([&] { return Shown("NewLogin"); }));
  RunFrames(2);
  ASSERT_EQ(RS().SignInPending(), true);
  if (e.by_form) {
    // The backend keys an anonymous user by the device: another one makes the form's user
    // another user, so a late anonymous reply would show.
    shell->phone().device.unique_identifier = "the-form-s-device";
    EXPECT_EQ(Script("type Canvas/NewLogin/Age 34\n"
                     "type Canvas/NewLogin/Nation Chile\n"
                     "tap Canvas/NewLogin/Genders/Other\n"
                     "tap Canvas/NewLogin/Send"),
              "");
  } else {
    EXPECT_EQ(Script("tap Canvas/NewLogin/Guest"), "");
  }
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal") && !DM().categorias.empty(); }));
  EXPECT_EQ(DM().ciudadActual, "NO ONE") << "the home waited for the detection";
  ASSERT_TRUE(RunUntil([&] { return DM().user->id > 0; }));
  EXPECT_EQ(DM().ciudadActual, "NO ONE") << "the sign-in waited for the detection";
  const int user = DM().user->id;
  const std::string first = backend::AppNameOf(destinations.front().name);
  EXPECT_EQ(DM().selectedEstado->name, first);
  // Both sign-ins have ended.
  ASSERT_TRUE(RunUntil([&] { return !RS().SignInPending(); }));

  const std::string detected = backend::AppNameOf(cozumel.name);
  if (e.detection_ends_in_the_test) {
    ASSERT_TRUE(RunUntil([&] {
      const auto asked = Requests("GETCATEGORIES");
      return !asked.empty() && Field(asked.back(), "CITY") == cozumel.name;
    }));
    EXPECT_EQ(DM().ciudadActual, detected);
    EXPECT_EQ(DM().selectedEstado->name, detected);
    ASSERT_TRUE(RunUntil([&] { return !DM().needUpdateCategories; }));
    RunFrames(2);
    EXPECT_EQ(Get<engine::Text>("Canvas/TabBar/Header/Title")->text, detected);
  } else {
    RunSeconds(0.5);
    EXPECT_EQ(DM().ciudadActual, "NO ONE");
    EXPECT_EQ(DM().selectedEstado->name, first);
    // The geocoder stays in flight: the frames left need not wait on the network.
    runtime->set_network_pace(std::chrono::milliseconds(0));
  }

  // One sign-in took: one user. The form's moved the visitor on; the guest moved on by the
  // tap, and the anonymous sign-in's success says so too.
  EXPECT_EQ(DM().user->id, user);
  EXPECT_EQ(LoggedCount("LoginSuccess"), e.by_form ? 1u : 2u);
  EXPECT_EQ(LogHas("Sign-in overtaken by a later one"), e.by_form);
  // The guest's is the only sign-in; the form's came after the anonymous one of the first
  // frame, which the backend answered last.
  const auto signins = Requests("NEWREGISTERLOGIN");
  ASSERT_EQ(signins.size(), e.by_form ? 2u : 1u);
  const auto& taken = signins.front();
  EXPECT_EQ(Field(taken, "AGE"), e.by_form ? "34" : "-1");
  // Nothing answered after the sign-in that took carries another user.
  bool after = false;
  for (const auto& r : backend().RequestLog()) {
    if (r.path.ends_with("/NEWREGISTERLOGIN")) {
      after = true;
      continue;
    }
    if (after && FieldOf(r, "USER_ID") != "") {
      EXPECT_EQ(FieldOf(r, "USER_ID"), std::to_string(user)) << r.path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Geocoders, EarlyEntryTest,
    testing::Values(EarlyEntry{"GuestWithALateGeocoder", false, 1500, true},
                    EarlyEntry{"GuestWithAGeocoderThatNeverAnswers", false, 60000, false},
                    EarlyEntry{"FormWithALateGeocoder", true, 1500, true},
                    EarlyEntry{"FormWithAGeocoderThatNeverAnswers", true, 60000, false}),
    [](const testing::TestParamInfo<EarlyEntry>& info) { return std::string(info.param.name); });

// Where the phone is, and whether the app may know it.
struct Where {
  std::string name;
  double latitude, longitude;
  app::LocationPermission permission;
  std::string city;         // the detection's result
  std::string destination;  // the one the destination home selects
};

void PrintTo(const Where& where, std::ostream* out) {
  *out << where.name;
}

std::vector<Where> Positions() {
  const auto destinations = devserver::demo::Destinations();
  const std::string first = backend::AppNameOf(destinations.front().name);
  std::vector<Where> rows;
  for (const auto& d : destinations) {
    const std::string app_name = backend::AppNameOf(d.name);
    std::string test_name;
    for (char c : app_name) test_name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    rows.push_back(
        {"In_" + test_name, d.lat, d.lon, app::LocationPermission::Granted, app_name, app_name});
  }
  const auto& cozumel = *std::find_if(destinations.begin(), destinations.end(), [](const auto& d) {
    return d.name == std::string("ISLA DE COZUMEL");
  });
  rows.push_back({"OutsideEveryDestination", 19.4326, -99.1332, app::LocationPermission::Granted,
                  "NONE", first});
  rows.push_back({"InCozumelWithoutPermission", cozumel.lat, cozumel.lon,
                  app::LocationPermission::Denied, "NONE", first});
  return rows;
}

class DetectionTest : public AccountTest, public testing::WithParamInterface<Where> {};

TEST_P(DetectionTest, TheHomeShowsTheDestinationThePhoneIsIn) {
  const Where& where = GetParam();
  options.position = app::GeoPosition{where.latitude, where.longitude};
  options.location_permission = where.permission;
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  EXPECT_EQ(shell->phone().device.permissions.prompts().size(), 1u);
  EXPECT_EQ(DM().ciudadActual, where.city);
  if (where.permission == app::LocationPermission::Denied) {
    EXPECT_TRUE(LogHas("LogTest: Fin por no permiso del usuario"));
  }
  ASSERT_TRUE(RunUntil([&] { return !(DM().selectedEstado->name == "NONE"); }));
  EXPECT_EQ(DM().selectedEstado->name, where.destination);
}

INSTANTIATE_TEST_SUITE_P(Positions, DetectionTest, testing::ValuesIn(Positions()),
                         [](const testing::TestParamInfo<Where>& info) { return info.param.name; });

}  // namespace
}  // namespace screens_test
