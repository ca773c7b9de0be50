#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "devserver/facebook_provider.hpp"
#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

using Clock = DeviceLogins::Clock;
using std::chrono::milliseconds;

TEST(DeviceLogins, EachCodeEndsInTheVisitorsAnswerOrItsExpiry) {
  enum class Then { kNothing, kApprove, kRefuse };
  struct Case {
    const char* name;
    Then then;
    milliseconds poll_after;
    DevicePoll first, second;
  };
  const Case cases[] = {
      {"waiting", Then::kNothing, milliseconds(1000), DevicePoll::kPending, DevicePoll::kPending},
      {"approved", Then::kApprove, milliseconds(1000), DevicePoll::kApproved, DevicePoll::kUnknown},
      {"refused", Then::kRefuse, milliseconds(1000), DevicePoll::kRefused, DevicePoll::kUnknown},
      {"expired", Then::kNothing, milliseconds(11000), DevicePoll::kExpired, DevicePoll::kUnknown},
      {"polled too soon", Then::kNothing, milliseconds(500), DevicePoll::kSlowDown,
       DevicePoll::kSlowDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceLogins logins(1.0, 10.0);
    const Clock::time_point t0 = Clock::now();
    const IssuedDeviceCode issued = logins.Issue("http://x/facebook/device", t0);
    EXPECT_EQ(issued.user_code.size(), 8u);
    if (c.then == Then::kApprove) {
      EXPECT_TRUE(logins.Approve(issued.user_code, {"", "Ana", ""}, t0));
    } else if (c.then == Then::kRefuse) {
      EXPECT_TRUE(logins.Refuse(issued.user_code, t0));
    }
    const DevicePollResult first = logins.Poll(issued.code, t0 + c.poll_after);
    EXPECT_EQ(first.state, c.first);
    EXPECT_EQ(first.access_token.empty(), c.first != DevicePoll::kApproved);
    EXPECT_EQ(logins.Poll(issued.code, t0 + 2 * c.poll_after).state, c.second);
    if (c.first == DevicePoll::kApproved) {
      const auto profile = logins.ProfileOf(first.access_token);
      ASSERT_TRUE(profile.has_value());
      EXPECT_EQ(profile->name, "Ana");
      EXPECT_FALSE(profile->id.empty());
    }
  }
}

TEST(DeviceLogins, SlowingDownWidensTheIntervalTheCodeIsHeldTo) {
  DeviceLogins logins(1.0, 60.0);
  const Clock::time_point t0 = Clock::now();
  const IssuedDeviceCode issued = logins.Issue("u", t0);
  EXPECT_EQ(logins.Poll(issued.code, t0 + milliseconds(200)).state, DevicePoll::kSlowDown);
  // Now two seconds apart: one and a half is still too soon.
  EXPECT_EQ(logins.Poll(issued.code, t0 + milliseconds(1700)).state, DevicePoll::kSlowDown);
  EXPECT_EQ(logins.Poll(issued.code, t0 + milliseconds(5000)).state, DevicePoll::kPending);
}

TEST(DeviceLogins, OnlyAWaitingCodeTakesAnAnswer) {
  DeviceLogins logins(1.0, 10.0);
  const Clock::time_point t0 = Clock::now();
  const IssuedDeviceCode issued = logins.Issue("u", t0);
  EXPECT_FALSE(logins.Approve("NOSUCHCD", {}, t0));
  EXPECT_EQ(logins.Pending(t0).size(), 1u);
  EXPECT_TRUE(logins.Refuse(issued.user_code, t0));
  EXPECT_FALSE(logins.Approve(issued.user_code, {}, t0));  // answered already
  EXPECT_TRUE(logins.Pending(t0).empty());
  const IssuedDeviceCode late = logins.Issue("u", t0);
  EXPECT_FALSE(logins.Approve(late.user_code, {}, t0 + milliseconds(10001)));
  EXPECT_FALSE(logins.ProfileOf("").has_value());
}

class FacebookRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings s = TestSettings();
    s.facebook_interval_s = 0.05;
    server = std::make_unique<Server>(s);
    ASSERT_TRUE(server->Start().ok());
  }
  HttpReply Post(const std::string& path, const std::string& form) {
    return PostRaw(*server, path, form, "application/x-www-form-urlencoded");
  }
  std::unique_ptr<Server> server;
};

TEST_F(FacebookRoutes, ApprovedCodeGivesATokenThatReadsTheProfile) {
  const HttpReply code = Post("/facebook/device/login", "access_token=123%7Cclient&scope=email");
  ASSERT_EQ(code.status, 200) << code.body;
  Json issued(code.body);
  ASSERT_TRUE(issued.ok());
  const std::string device_code = Text(issued.root(), "code");
  const std::string user_code = Text(issued.root(), "user_code");
  EXPECT_EQ(Text(issued.root(), "verification_uri"), server->base_url() + "facebook/device");
  EXPECT_EQ(GetUrl(Text(issued.root(), "verification_uri")).status, 200);

  const std::string poll = "access_token=123%7Cclient&code=" + device_code;
  std::this_thread::sleep_for(milliseconds(100));  // past the interval
  const HttpReply pending = Post("/facebook/device/login_status", poll);
  EXPECT_EQ(pending.status, 400);
  EXPECT_EQ(Number(Json(pending.body)["error"], "error_subcode"), kDevicePendingSubcode);

  ASSERT_EQ(server->PendingFacebookCodes().size(), 1u);
  const HttpReply approved = Post("/_control/facebook/approve?user_code=" + user_code +
                                      "&name=Ana%20P%C3%A9rez&email=ana%40example.com",
                                  "");
  EXPECT_EQ(approved.status, 200) << approved.body;
  const HttpReply token_reply = Post("/facebook/device/login_status", poll);
  ASSERT_EQ(token_reply.status, 200) << token_reply.body;
  const std::string token = Text(Json(token_reply.body).root(), "access_token");
  ASSERT_FALSE(token.empty());

  const HttpReply me = Get(*server, "/facebook/me?fields=id,name,email&access_token=" + token);
  ASSERT_EQ(me.status, 200);
  Json profile(me.body);
  EXPECT_EQ(Text(profile.root(), "name"), "Ana Pérez");
  EXPECT_EQ(Text(profile.root(), "email"), "ana@example.com");
  EXPECT_FALSE(Text(profile.root(), "id").empty());
  const HttpReply no_mail = Get(*server, "/facebook/me?fields=id,name&access_token=" + token);
  EXPECT_EQ(Keys(Json(no_mail.body).root()), (std::vector<std::string>{"id", "name"}));

  // Tokens and codes are secrets: the request log keeps neither.
  for (const LoggedRequest& logged : server->RequestLog())
    for (const FormField& field : logged.fields) {
      EXPECT_EQ(field.value.find(token), std::string::npos) << logged.path;
      EXPECT_EQ(field.value.find(device_code), std::string::npos) << logged.path;
    }
}

TEST_F(FacebookRoutes, RequestsWithoutTheAppsTokenOrAGoodCodeAreRefused) {
  struct Case {
    const char* name;
    std::string path, form;
    int code;
  };
  const Case cases[] = {
      {"no client token", "/facebook/device/login", "scope=email", 190},
      {"app id alone", "/facebook/device/login", "access_token=123", 190},
      {"empty client token", "/facebook/device/login", "access_token=123%7C", 190},
      {"unknown device code", "/facebook/device/login_status", "access_token=1%7C2&code=nope", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = Post(c.path, c.form);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(Number(Json(reply.body)["error"], "code"), c.code);
  }
  EXPECT_EQ(Get(*server, "/facebook/me?fields=id&access_token=forged").status, 400);
  EXPECT_EQ(Post("/_control/facebook/approve?user_code=NOSUCHCD", "").status, 404);
  EXPECT_EQ(Post("/_control/facebook/refuse?user_code=NOSUCHCD", "").status, 404);
}

TEST(FacebookControls, AnEmbeddedServerAnswersThemOnlyInProcess) {
  Settings s = TestSettings();
  s.control_enabled = false;
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  const HttpReply code = PostRaw(server, "/facebook/device/login", "access_token=1%7C2",
                                 "application/x-www-form-urlencoded");
  const std::string user_code = Text(Json(code.body).root(), "user_code");
  EXPECT_EQ(PostRaw(server, "/_control/facebook/approve?user_code=" + user_code, "",
                    "application/x-www-form-urlencoded")
                .status,
            404);
  EXPECT_EQ(Get(server, "/_control/facebook/pending").status, 404);
  EXPECT_TRUE(server.RefuseFacebookCode(user_code));
}

}  // namespace
}  // namespace devserver::testing
