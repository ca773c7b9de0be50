// The Facebook sign-in component over the simulated SDK: when it signs in by itself, what it
// asks for, and what reaches the backend.

#include "backend/facebook_manager.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/simulated_facebook_sdk.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

using backend::FacebookManager;
using Outcome = platform::FacebookLoginScript::Outcome;

using Lines = std::vector<std::string>;

// Holds two simulated SDKs: `sdk`, reached through `own`, and the phone's, which the client has
// already asked to initialise. Place picks which of them the component works with.
class FacebookTest : public AccountTest {
 public:
  // A platform of its own whose SDK nobody has asked to initialise yet, so the component's
  // request is the first.
  FacebookTest()
      : own{phone.http, phone.preferences, phone.device, phone.log, phone.alerts,
            sdk,        phone.navigator,   settings} {}

  // Builds the component on an inactive object so that `platform` can be set before it starts.
  // With false the pointer stays null and the component works with the phone's services.
  FacebookManager& Place(bool first_to_initialise) {
    engine::SceneObject& object = phone.world.CreateObject("Facebook");
    object.SetActive(false);
    auto& fb = object.AddComponent<FacebookManager>();
    if (first_to_initialise) fb.platform = &own;
    object.SetActive(true);
    return fb;
  }
  // Follows the choice made in Place, so a test can drive the SDK the component is really using.
  platform::SimulatedFacebookSdk& Sdk(const FacebookManager& fb) {
    return fb.platform ? sdk : phone.facebook;
  }
  // One callback often starts the next request: initialisation leads to a sign-in, that to a
  // profile query and to the backend. Ten rounds give such a chain room to finish. When `used` is
  // the phone's SDK, it is polled twice a round.
  bool Run(platform::SimulatedFacebookSdk& used) {
    for (int i = 0; i < 10; ++i) {
      used.Poll();
      phone.facebook.Poll();
      if (!Settle()) return false;
    }
    return true;
  }
  // The component's log lines without their prefix. "<facebook> " has 11 characters, so
  // "<facebook> Ready!" becomes "Ready!". Lines that do not begin with it are left out.
  Lines FacebookLines() const {
    Lines lines;
    for (const std::string& line : phone.log.texts())
      if (line.rfind("<facebook> ", 0) == 0) lines.push_back(line.substr(11));
    return lines;
  }

  // `own` is built from this SDK and the settings below, and members are constructed in the order
  // they are declared, so both must stay above it.
  platform::SimulatedFacebookSdk sdk;
  // A copy, so a change here does not reach a component that uses the phone's settings, nor the
  // other way round.
  core::AppSettings settings = phone.settings;
  core::Platform own;
};

// The visitor is signed in before the component starts, because it looks for that at its start. It
// then asks for no initialisation at all, which is why IsSDKReady stays false beside a true
// AmILoggedIn.
TEST_F(FacebookTest, AlreadySignedInNeitherInitialisesNorSignsIn) {
  sdk.SignInBeforehand({"fb-1", "token", {"public_profile"}});
  FacebookManager& fb = Place(true);
  ASSERT_TRUE(Run(sdk));
  EXPECT_TRUE(fb.AmILoggedIn);
  EXPECT_FALSE(fb.IsSDKReady);
  EXPECT_EQ(sdk.init_requests(), 0);
  EXPECT_TRUE(sdk.login_requests().empty());
  // Finding a visitor already signed in does not send the sign-in to the backend again.
  EXPECT_TRUE(Received("LOGINFB").empty());
  EXPECT_EQ(FacebookManager::Instance(), &fb);
}

TEST_F(FacebookTest, InitialisationDecidesTheAutomaticSignIn) {
  // The automatic sign-in hangs on the component's own initialisation callback, so it takes three
  // things: the first request, a success and the setting. Each of the last three cases differs in
  // what it has of these.
  struct Case {
    const char* name;
    bool first;  // the component's initialisation request is the SDK's first
    bool init_succeeds;
    bool auto_login;
    bool ready;
    Lines lines;
    bool signs_in;
  };
  // "Logging...." appears even where nobody is signed in: it marks the call to LogIn, not a
  // request to the SDK. Only with the setting on do the sign-in and the profile query follow.
  const Case cases[] = {
      {"ready_without_auto_login", true, true, false, true, {"Ready!", "Logging...."}, false},
      {"ready_with_auto_login",
       true,
       true,
       true,
       true,
       {"Ready!", "Logging....", "Logged In", "email,name,first_name,last_name"},
       true},
      {"initialisation_fails", true, false, true, false, {"Failed To Initialize"}, false},
      // The client asked first: the component's callback never runs.
      {"client_asked_first", false, true, true, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so `own` goes on referring to the same object while its counts and its
    // sign-in start afresh.
    sdk = platform::SimulatedFacebookSdk();
    sdk.set_init_succeeds(c.init_succeeds);
    // Set in both places, because the last case runs on the phone's settings and the others on the
    // copy.
    settings.facebook_auto_login = c.auto_login;
    phone.settings.facebook_auto_login = c.auto_login;
    // The log and the backend's request log run on through the loop, so they are emptied to leave
    // only this case's lines and requests to compare.
    phone.log.Clear();
    Backend().ClearRequestLog();

    FacebookManager& fb = Place(c.first);
    ASSERT_TRUE(Run(Sdk(fb)));

    EXPECT_EQ(fb.AutoLoginEnabled, c.auto_login);
    EXPECT_EQ(fb.IsSDKReady, c.ready);
    EXPECT_EQ(FacebookLines(), c.lines);
    EXPECT_EQ(Received("LOGINFB").size(), c.signs_in ? 1u : 0u);
    // The component goes before the next round, so two of them do not act on the same SDK and log.
    phone.world.Destroy(fb.object());
    phone.world.Frame(0);
  }
}

// One press of the button: the script and the three `can_` flags go in, and the remaining members
// are what should come out.
struct LoginCase {
  const char* name;
  platform::FacebookLoginScript script;
  bool can_email, can_profile, can_friends;
  // Compared as a whole, so the order counts: the profile first, then the mail, then the friends.
  std::vector<std::string> asked;  // permissions asked of the SDK
  Lines lines;                     // after "Logging...."
  // Without a value, no profile query may have been made at all.
  std::optional<std::string> graph_query;
  bool signs_in;
  // Empty also means that PERM_EMAIL is expected to be false.
  std::string email;  // the profile's mail address afterwards
};

// Failures name the case rather than dump its bytes.
void PrintTo(const LoginCase& c, std::ostream* os) {
  *os << c.name;
}

class FacebookLoginTest : public FacebookTest, public testing::WithParamInterface<LoginCase> {};

// Runs on the phone's SDK, where the client's request came first and the component's
// initialisation callback does not run. The press has to work all the same.
TEST_P(FacebookLoginTest, PressingTheButton) {
  const LoginCase& c = GetParam();
  FacebookManager& fb = Place(false);
  // Set after the component has started and before the press, since LogIn builds the list of
  // permissions from them.
  fb.fbCanAccessEmail = c.can_email;
  fb.fbCanAccessProfile = c.can_profile;
  fb.fbCanAccessFriends = c.can_friends;
  ASSERT_TRUE(Run(phone.facebook));  // the client's initialisation completes
  // Prepared before LogIn, which uses it up. The log is cleared so that lines written at the start
  // are not compared.
  phone.facebook.set_next_login(c.script);
  phone.log.Clear();

  fb.LogIn(true);
  ASSERT_TRUE(Run(phone.facebook));

  ASSERT_EQ(phone.facebook.login_requests().size(), 1u);
  EXPECT_EQ(phone.facebook.login_requests()[0], c.asked);
  Lines expected = {"Logging...."};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  EXPECT_EQ(FacebookLines(), expected);
  const auto sent = Received("LOGINFB");
  // Stops the test on a mismatch, because element 0 is read below when a sign-in is expected.
  ASSERT_EQ(sent.size(), c.signs_in ? 1u : 0u);
  if (c.signs_in) {
    // Element 0 of the fields is the ACTION, so the user id is at 1.
    EXPECT_EQ(FieldsOf(sent[0])[1],
              (std::pair<std::string, std::string>{"FBID", c.script.user_id}));
    EXPECT_EQ(fb.myFbId, c.script.user_id);
    EXPECT_EQ(Showing(), "Home");
    // Script() sets no name, so this one comes from the simulated sign-in, as does the mail
    // address of the first case.
    EXPECT_EQ(fb.myFirstName, "Ana");
  } else {
    // A cancelled or failed sign-in leaves the visitor on the screen where it began.
    EXPECT_EQ(Showing(), "Entry");
  }
  if (c.graph_query) {
    EXPECT_EQ(phone.facebook.graph_queries(), std::vector<std::string>{*c.graph_query});
  } else {
    EXPECT_TRUE(phone.facebook.graph_queries().empty());
  }
  EXPECT_EQ(fb.myEmail, c.email);
  // The permission and the address go together: in these cases an address is present exactly when
  // the mail was granted.
  EXPECT_EQ(fb.PERM_EMAIL, c.email.size() > 0);
  // Expected in all five outcomes, the cancelled and the failed one included.
  EXPECT_EQ(fb.PERM_NO, fb.PERM_LENGTH);
}

// `declined` names permissions that are asked for but refused by the visitor. A success with some
// of them declined is still a success.
platform::FacebookLoginScript Script(Outcome outcome, std::vector<std::string> declined = {}) {
  platform::FacebookLoginScript script;
  script.outcome = outcome;
  script.user_id = "fb-4242";
  script.declined = std::move(declined);
  return script;
}

// The query follows what was granted, not what was asked. "email_declined" asks for the mail and
// is refused it, "profile_only" does not ask, and both end with the same log lines and a query
// without `email`. Asking for the friends adds nothing to the query.
INSTANTIATE_TEST_SUITE_P(Outcomes, FacebookLoginTest,
                         testing::Values(LoginCase{"granted",
                                                   Script(Outcome::Success),
                                                   true,
                                                   true,
                                                   true,
                                                   {"public_profile", "email", "user_friends"},
                                                   {"Logged In", "email,name,first_name,last_name"},
                                                   "/me?fields=email,name,first_name,last_name",
                                                   true,
                                                   "ana@example.com"},
                                         LoginCase{"email_declined",
                                                   Script(Outcome::Success, {"email"}),
                                                   true,
                                                   true,
                                                   true,
                                                   {"public_profile", "email", "user_friends"},
                                                   {"Logged In", "EMAIL : Permission Required",
                                                    "name,first_name,last_name"},
                                                   "/me?fields=name,first_name,last_name",
                                                   true,
                                                   ""},
                                         LoginCase{"profile_only",
                                                   Script(Outcome::Success),
                                                   false,
                                                   true,
                                                   false,
                                                   {"public_profile"},
                                                   {"Logged In", "EMAIL : Permission Required",
                                                    "name,first_name,last_name"},
                                                   "/me?fields=name,first_name,last_name",
                                                   true,
                                                   ""},
                                         LoginCase{"cancelled",
                                                   Script(Outcome::Cancel),
                                                   true,
                                                   true,
                                                   true,
                                                   {"public_profile", "email", "user_friends"},
                                                   {"User Cancelled"},
                                                   std::nullopt,
                                                   false,
                                                   ""},
                                         LoginCase{"error",
                                                   Script(Outcome::Error),
                                                   true,
                                                   true,
                                                   true,
                                                   {"public_profile", "email", "user_friends"},
                                                   {"Failed To LOG IN", "simulated sign-in error"},
                                                   std::nullopt,
                                                   false,
                                                   ""}),
                         [](const testing::TestParamInfo<LoginCase>& info) {
                           return std::string(info.param.name);
                         });

// The profile is read apart from the sign-in at the backend, so losing it costs the name only:
// LOGINFB is still sent once.
TEST_F(FacebookTest, ProfileErrorIsLoggedAndLeavesTheProfileEmpty) {
  FacebookManager& fb = Place(false);
  ASSERT_TRUE(Run(phone.facebook));
  // Set once the start is over and before the press, so it meets the profile query that follows
  // the sign-in.
  phone.facebook.set_graph_error("graph unavailable");
  fb.LogIn(true);
  ASSERT_TRUE(Run(phone.facebook));
  EXPECT_EQ(FacebookLines().back(), "graph unavailable");
  EXPECT_EQ(fb.myName, "");
  EXPECT_EQ(Received("LOGINFB").size(), 1u);
}

// A build without a Facebook provider: nothing is initialised or signed in, even with the
// automatic sign-in on; a tap tells the visitor in their language, and nothing reaches the
// backend.
TEST_F(FacebookTest, WithoutAProviderATapIsToldAndNothingIsSent) {
  // Used in place of both simulated SDKs. The component is built by hand here because Place can
  // only choose between those two.
  platform::UnavailableFacebookSdk none;
  settings.facebook_auto_login = true;
  core::Platform without{phone.http, phone.preferences, phone.device, phone.log, phone.alerts,
                         none,       phone.navigator,   settings};
  engine::SceneObject& object = phone.world.CreateObject("Facebook");
  object.SetActive(false);
  auto& fb = object.AddComponent<FacebookManager>();
  fb.platform = &without;
  object.SetActive(true);
  // The simulated SDK plays no part in this test. Run is called for its rounds of settling, which
  // give an unwanted request or alert time to show itself.
  ASSERT_TRUE(Run(sdk));
  EXPECT_FALSE(fb.IsSDKReady);
  EXPECT_TRUE(phone.alerts.shown().empty()) << "told without a tap";

  using localization::LENGUAJE;
  // The language is changed while the component is running, so its alert must be chosen at the tap
  // and not at the start. LogIn(false) comes first, and the final count of two shows that it added
  // none.
  for (LENGUAJE lenguaje : {LENGUAJE::ENGLISH, LENGUAJE::SPANISH}) {
    lm->currentLenguage = lenguaje;
    fb.LogIn(false);
    fb.LogIn(true);
    ASSERT_TRUE(Run(sdk));
    const platform::Alert expected = backend::FacebookUnavailableAlert(lenguaje);
    // back() on an empty list is undefined, so the test stops here if no alert came.
    ASSERT_FALSE(phone.alerts.shown().empty());
    EXPECT_EQ(phone.alerts.shown().back().title, expected.title);
    EXPECT_EQ(phone.alerts.shown().back().text, expected.text);
  }
  EXPECT_EQ(phone.alerts.shown().size(), 2u);  // one per tap, none for LogIn(false)
  // If both languages had the same text, the comparisons in the loop could not tell which one was
  // shown.
  EXPECT_NE(backend::FacebookUnavailableAlert(LENGUAJE::SPANISH).text,
            backend::FacebookUnavailableAlert(LENGUAJE::ENGLISH).text);
  EXPECT_TRUE(Received("LOGINFB").empty());
  EXPECT_EQ(Showing(), "Entry");
  EXPECT_TRUE(fb.myFbId.empty());
}

// The log is not cleared after the start, so the single line expected at the end also shows that
// starting wrote nothing. It comes from LogIn(false), which asks the SDK for nothing.
TEST_F(FacebookTest, WithoutAPressOrAutoLoginNothingIsAsked) {
  FacebookManager& fb = Place(false);
  ASSERT_TRUE(Run(phone.facebook));
  fb.LogIn(false);
  ASSERT_TRUE(Run(phone.facebook));
  EXPECT_TRUE(phone.facebook.login_requests().empty());
  EXPECT_EQ(FacebookLines(), Lines{"Logging...."});
}

}  // namespace
}  // namespace backend_test
