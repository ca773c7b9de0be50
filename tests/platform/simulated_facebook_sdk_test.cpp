/*
 * Drives a simulated Facebook SDK through initialisation, sign-in and graph queries, and checks
 * what it answers. The SDK only takes a request when asked and gives its answer in a later Poll(),
 * which stands for the next frame, so each test has to poll before it looks at a result. Answers
 * are scripted beforehand with the setters or a FacebookLoginScript. The fixture holds one SDK per
 * test, and LogIn() joins script, request and poll in one call.
 */
#include "platform/simulated_facebook_sdk.hpp"

#include <gtest/gtest.h>

namespace {

using platform::FacebookLoginScript;

class FacebookSdkTest : public ::testing::Test {
 protected:
  // Init() alone leaves the SDK uninitialised; the Poll() after it completes the request.
  void InitNow() {
    sdk_.Init();
    sdk_.Poll();
  }
  // Signs in with the given script and returns the result the callback saw.
  platform::FacebookLoginResult LogIn(FacebookLoginScript script,
                                      std::vector<std::string> permissions = {"public_profile",
                                                                              "email"}) {
    sdk_.set_next_login(std::move(script));
    // Starts with an error text, so a callback that never runs reads as a failure and not as a
    // success with an empty error.
    platform::FacebookLoginResult seen{"no callback", false};
    sdk_.LogInWithReadPermissions(std::move(permissions),
                                  [&](const platform::FacebookLoginResult& r) { seen = r; });
    sdk_.Poll();
    return seen;
  }
  platform::SimulatedFacebookSdk sdk_;
};

TEST_F(FacebookSdkTest, OnlyTheFirstInitialisationRequestIsHonoured) {
  int first = 0, second = 0;
  sdk_.Init();  // the backend client's request, without a callback
  // Asked while the first request is still waiting: this one is ignored and its callback never
  // runs.
  sdk_.Init([&] { ++second; });
  EXPECT_FALSE(sdk_.IsInitialized());  // the answer comes with the next frame
  sdk_.Poll();
  EXPECT_TRUE(sdk_.IsInitialized());
  EXPECT_EQ(second, 0);
  sdk_.Init([&] { ++first; });
  sdk_.Poll();
  EXPECT_EQ(first, 0);
  // Ignored requests are counted too.
  EXPECT_EQ(sdk_.init_requests(), 3);
}

TEST_F(FacebookSdkTest, FailedInitialisationStillCallsBack) {
  sdk_.set_init_succeeds(false);
  bool called = false;
  sdk_.Init([&] { called = true; });
  sdk_.Poll();
  EXPECT_TRUE(called);
  EXPECT_FALSE(sdk_.IsInitialized());
}

TEST_F(FacebookSdkTest, SignInOutcomesFollowTheScript) {
  InitNow();
  struct Case {
    const char* name;
    FacebookLoginScript::Outcome outcome;
    bool error, cancelled, logged_in;
  };
  const Case cases[] = {
      {"success", FacebookLoginScript::Outcome::Success, false, false, true},
      {"cancel", FacebookLoginScript::Outcome::Cancel, false, true, false},
      {"error", FacebookLoginScript::Outcome::Error, true, false, false},
  };
  for (const Case& c : cases) {
    // Without this the success of the first case would still be signed in when cancel and error
    // expect nobody to be.
    sdk_.LogOut();
    FacebookLoginScript script;
    script.outcome = c.outcome;
    platform::FacebookLoginResult result = LogIn(script);
    EXPECT_EQ(!result.error.empty(), c.error) << c.name;
    EXPECT_EQ(result.cancelled, c.cancelled) << c.name;
    EXPECT_EQ(sdk_.IsLoggedIn(), c.logged_in) << c.name;
  }
  EXPECT_EQ(sdk_.login_requests().size(), 3u);
}

TEST_F(FacebookSdkTest, SignInBeforeInitialisationFails) {
  EXPECT_FALSE(LogIn({}).error.empty());
  EXPECT_FALSE(sdk_.IsLoggedIn());
}

TEST_F(FacebookSdkTest, DeclinedPermissionsAreLeftOutOfTheTokenAndTheProfile) {
  InitNow();
  FacebookLoginScript script;
  script.user_id = "4242";
  script.declined = {"email"};
  ASSERT_TRUE(LogIn(script, {"public_profile", "email", "user_friends"}).error.empty());
  EXPECT_EQ(sdk_.CurrentAccessToken().user_id, "4242");
  EXPECT_EQ(sdk_.CurrentAccessToken().permissions,
            (std::vector<std::string>{"public_profile", "user_friends"}));
  platform::FacebookGraphResult profile;
  sdk_.Api("/me?fields=email,name,first_name,last_name",
           [&](const platform::FacebookGraphResult& r) { profile = r; });
  sdk_.Poll();
  EXPECT_TRUE(profile.error.empty());
  // The query names the email, but the declined permission removes the field instead of failing
  // the query.
  EXPECT_EQ(profile.fields.count("email"), 0u);
  EXPECT_EQ(profile.fields.at("first_name"), "Ana");
  EXPECT_EQ(sdk_.graph_queries(),
            std::vector<std::string>{"/me?fields=email,name,first_name,last_name"});
}

TEST_F(FacebookSdkTest, GraphErrorsAreReported) {
  platform::FacebookGraphResult result;
  auto keep = [&](const platform::FacebookGraphResult& r) { result = r; };
  sdk_.Api("/me?fields=name", keep);  // nobody signed in
  sdk_.Poll();
  EXPECT_FALSE(result.error.empty());
  // Puts a signed-in user in place without a login, so the next error can only be the scripted
  // one.
  sdk_.SignInBeforehand({"1", "t", {"public_profile"}});
  sdk_.set_graph_error("graph down");
  sdk_.Api("/me?fields=name", keep);
  sdk_.Poll();
  EXPECT_EQ(result.error, "graph down");
}

TEST_F(FacebookSdkTest, ResultsAskedForInACallbackWaitForTheNextPoll) {
  InitNow();
  int profiles = 0;
  sdk_.LogInWithReadPermissions({"public_profile"}, [&](const platform::FacebookLoginResult&) {
    sdk_.Api("/me?fields=name", [&](const platform::FacebookGraphResult&) { ++profiles; });
  });
  // This poll runs the login callback, which asks for the profile; the answer to that waits for
  // the second poll, so the count goes 0, then 1.
  sdk_.Poll();
  EXPECT_EQ(profiles, 0);
  sdk_.Poll();
  EXPECT_EQ(profiles, 1);
}

}  // namespace
