// Facebook sign-in with the visitor's own account, through the provider's sign-in for devices,
// against the provider the development backend plays: what the visitor sees, each way the wait
// can end, and where the token is kept.

#include "platform/facebook_device_login.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "backend/facebook_manager.hpp"
#include "platform/links.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

using backend::FacebookManager;
using platform::DeviceLoginFacebookSdk;
using platform::FacebookLoginResult;

// A provider of its own, so its intervals and lifetimes can be short.
std::unique_ptr<devserver::Server> Provider(double lifetime_s = 3.0) {
  // The interval of 0.05 s keeps the polls quick, and the default lifetime of 3 s is shorter than
  // the 5 s that Until waits by default. A code that runs out is therefore seen as a result of the
  // sign-in and not as a wait that timed out.
  devserver::Settings settings;
  settings.hashing = devserver::PasswordHashing::FastForTests();
  settings.facebook_interval_s = 0.05;
  settings.facebook_code_lifetime_s = lifetime_s;
  auto server = std::make_unique<devserver::Server>(settings);
  EXPECT_TRUE(server->Start().ok());
  return server;
}

// Adds the device sign-in to the account fixture. SDKs made here share the phone's HTTP client,
// its log and the protected storage, so what one of them stores is there for the next.
class DeviceLoginTest : public AccountTest {
 public:
  // A second call over the same storage plays the part of an app restart: the new object has no
  // memory of the first and knows only what was stored.
  std::unique_ptr<DeviceLoginFacebookSdk> Sdk(const devserver::Server& provider) {
    return std::make_unique<DeviceLoginFacebookSdk>(
        phone.http, links, phone.log, &*storage,
        platform::FacebookProvider{"123456", "client-token", provider.base_url() + "facebook"});
  }
  // Frames at wall-clock pace, the SDK delivering as the app's loop does, until `done`.
  bool Until(DeviceLoginFacebookSdk& sdk, const std::function<bool()>& done, double seconds = 5) {
    // Replies are taken from the HTTP client first, so the SDK can act on them in the same step,
    // and `done` is read last, when both have run. Real time has to pass here, because the
    // provider's intervals and lifetimes are real.
    return StepUntil(
        [&] {
          phone.http.Poll();
          sdk.Poll();
          return done();
        },
        seconds);
  }
  // Signs in with the SDK alone; the result once the wait ended, none if it never did.
  std::optional<FacebookLoginResult> SignIn(DeviceLoginFacebookSdk& sdk,
                                            const std::function<void()>& meanwhile = {}) {
    std::optional<FacebookLoginResult> result;
    sdk.LogInWithReadPermissions({"public_profile", "email"},
                                 [&](const FacebookLoginResult& r) { result = r; });
    // The condition below runs in every step, so this flag keeps `meanwhile` to a single call.
    bool asked = false;
    if (!Until(sdk, [&] {
          // A prompt means the code has arrived, which is the earliest moment a visitor could
          // answer. Acting before `result` is read lets a cancellation that delivers its result at
          // once end the wait in this same step. A sign-in that fails before a code arrives does
          // not reach `meanwhile`.
          if (!asked && sdk.DevicePrompt() && meanwhile) {
            asked = true;
            meanwhile();
          }
          return result.has_value();
        }))
      return std::nullopt;
    return result;
  }
  // An empty text is contained in any other, so it is turned away before the search.
  bool LogMentions(const std::string& text) const { return !text.empty() && LogHolds(text); }

  // Keeps the addresses the SDK asked to open, which the tests read back through opened().
  platform::Links links;
};

TEST_F(DeviceLoginTest, ApprovedSignInGoesOnAsAfterTheSdksAndIsKeptForTheNextStart) {
  auto provider = Provider();
  auto sdk = Sdk(*provider);
  // The phone's own services with the device SDK in place of its simulated one. The component is
  // pointed at this platform below, so `own` and `sdk` have to outlive it.
  core::Platform own{phone.http, phone.preferences, phone.device,  phone.log, phone.alerts,
                     *sdk,       phone.navigator,   phone.settings};
  own.protected_storage = &*storage;
  engine::SceneObject& object = phone.world.CreateObject("Facebook");
  // The object is inactive while the component is added, so `platform` is set before the component
  // starts. If it started at once, it would do so without this platform.
  object.SetActive(false);
  auto& fb = object.AddComponent<FacebookManager>();
  fb.platform = &own;
  object.SetActive(true);
  ASSERT_TRUE(Until(*sdk, [&] { return fb.IsSDKReady; }));

  fb.LogIn(true);
  // LogIn returns before there is a code to show: the prompt appears only when the provider's
  // reply has been delivered by later steps.
  ASSERT_TRUE(Until(*sdk, [&] { return sdk->DevicePrompt() != nullptr; }));
  // The visitor is shown the code and its address, and the browser opens there.
  const std::vector<devserver::PendingFacebookCode> pending = provider->PendingFacebookCodes();
  // An assertion that stops the test, because the lines below read element 0.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(sdk->DevicePrompt()->user_code, pending[0].user_code);
  EXPECT_EQ(sdk->DevicePrompt()->verification_uri, provider->base_url() + "facebook/device");
  EXPECT_EQ(links.opened(), std::vector<std::string>{pending[0].verification_uri});
  // Opening the browser must not sign anyone in at the backend. The user id that LOGINFB carries
  // is known only after the approval.
  EXPECT_TRUE(Received("LOGINFB").empty());

  // The first member is left empty, yet the token ends up with a user id, so the checks below take
  // the expected id from the token.
  ASSERT_TRUE(provider->ApproveFacebookCode(pending[0].user_code,
                                            {"", "Ana Pérez", "ana.perez@example.com"}));
  // The sign-in at the backend and the reading of the profile finish separately and in either
  // order, so the wait is for both.
  ASSERT_TRUE(Until(*sdk, [&] { return !Received("LOGINFB").empty() && !fb.myName.empty(); }));
  // LOGINFB having arrived shows only that it was sent. The screen and the stored sign-in depend
  // on its reply, so that is allowed to finish first.
  ASSERT_TRUE(Settle());
  EXPECT_EQ(sdk->DevicePrompt(), nullptr);
  ASSERT_TRUE(sdk->IsLoggedIn());
  const platform::FacebookAccessToken token = sdk->CurrentAccessToken();
  EXPECT_FALSE(token.user_id.empty());
  // The whole list of fields is compared, so this also shows that the backend gets the user id and
  // not the token.
  EXPECT_EQ(FieldsOf(Received("LOGINFB")[0]),
            (Fields{{"ACTION", "LOGINFB"}, {"FBID", token.user_id}, {"LENGUAGE", "ENGLISH"}}));
  EXPECT_EQ(fb.myFbId, token.user_id);
  EXPECT_EQ(fb.myName, "Ana Pérez");
  EXPECT_EQ(fb.myEmail, "ana.perez@example.com");
  EXPECT_EQ(Showing(), "Home");
  EXPECT_EQ(Stored().kind, backend::SignInKind::FACEBOOK);
  EXPECT_EQ(Stored().username, token.user_id);

  // The token is in the protected storage, and nowhere in the log.
  EXPECT_EQ(storage->Get(platform::facebook_key::kAccessToken), token.token);
  EXPECT_FALSE(LogMentions(token.token));
  // In an empty log the token would be missing for the wrong reason, so there must be lines to
  // have searched.
  EXPECT_FALSE(phone.log.lines().empty());

  // The next start finds the visitor signed in, without asking the provider.
  auto next = Sdk(*provider);
  // No step is run between building this SDK and asking it, so the answer comes from the storage
  // it shares with the first.
  ASSERT_TRUE(next->IsLoggedIn());
  EXPECT_EQ(next->CurrentAccessToken().user_id, token.user_id);
  EXPECT_EQ(next->CurrentAccessToken().token, token.token);
  EXPECT_EQ(next->CurrentAccessToken().permissions, token.permissions);
  // Signing out forgets it.
  next->LogOut();
  // A third SDK is asked instead of `next`, which shows that the stored token is gone and not just
  // the copy in memory.
  EXPECT_FALSE(Sdk(*provider)->IsLoggedIn());
  // The component points at `own`, a local of this test, so it is removed while that still exists.
  // The frame of zero length lets the world carry out the removal.
  phone.world.Destroy(object);
  phone.world.Frame(0);
}

// One way for the wait to end: what the visitor and the provider do, then what is expected. A
// refusal or a departure is a cancellation without an error, while an expiry is an error and not a
// cancellation.
struct EndCase {
  const char* name;
  // What the visitor does once the code is shown. With kNeverAnswers nothing is done, so the wait
  // ends by the code's expiry or by an earlier failure.
  enum class Visitor { kApproves, kRefuses, kNeverAnswers, kLeaves } visitor;
  std::optional<devserver::FaultKind> fault_before_code;  // on the provider's first reply
  // Laid on two replies, so a sign-in that succeeds all the same has polled past both.
  std::optional<devserver::FaultKind> fault_while_waiting;
  double lifetime_s;
  bool signed_in;
  bool cancelled;
  const char* error;  // part of the error, when one
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// EndCase.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceLoginEnds : public DeviceLoginTest, public testing::WithParamInterface<EndCase> {};

TEST_P(DeviceLoginEnds, EachWayTheWaitEnds) {
  const EndCase& c = GetParam();
  using Visitor = EndCase::Visitor;
  auto provider = Provider(c.lifetime_s);
  auto sdk = Sdk(*provider);
  // The fault is set for the provider as a whole, not for one kind of request, so the moment of
  // the call decides whether it meets the code request or the polls. `count` is how many replies
  // it spoils.
  auto spoil = [&](devserver::FaultKind kind, int count) {
    devserver::Fault fault;
    fault.kind = kind;
    fault.delay_ms = 300;
    fault.remaining = count;
    provider->SetFault("FACEBOOK", fault);
  };
  // Set before the sign-in begins and for one reply, so it is spent on the code request and later
  // polls are answered normally.
  if (c.fault_before_code) spoil(*c.fault_before_code, 1);
  const auto result = SignIn(*sdk, [&] {
    // The fault goes in before the visitor answers. The other way round, a poll could bring back
    // the approval before any reply was spoilt.
    if (c.fault_while_waiting) spoil(*c.fault_while_waiting, 2);
    const std::string code = provider->PendingFacebookCodes().at(0).user_code;
    if (c.visitor == Visitor::kApproves) provider->ApproveFacebookCode(code, {"", "Ana", ""});
    if (c.visitor == Visitor::kRefuses) provider->RefuseFacebookCode(code);
    if (c.visitor == Visitor::kLeaves) sdk->CancelLogIn();
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(sdk->IsLoggedIn(), c.signed_in);
  EXPECT_EQ(result->cancelled, c.cancelled);
  // Searching for an empty text succeeds at position 0 whatever the error is, so for the cases
  // with "" this line proves nothing and the next one requires the error to be empty. For
  // "expired" the work is done here.
  EXPECT_NE(result->error.find(c.error), std::string::npos) << result->error;
  EXPECT_EQ(result->error.empty(), std::string(c.error).empty()) << result->error;
  EXPECT_EQ(sdk->DevicePrompt(), nullptr);
  // A missing key and an empty value both count as no token kept.
  EXPECT_EQ(storage->HasKey(platform::facebook_key::kAccessToken) &&
                !storage->Get(platform::facebook_key::kAccessToken)->empty(),
            c.signed_in);
  if (c.signed_in) {
    // Without a mail address in the profile, the mail is not granted.
    EXPECT_EQ(sdk->CurrentAccessToken().permissions, std::vector<std::string>{"public_profile"});
  }
  // Nothing more is asked of the provider once the wait has ended.
  const std::size_t asked = provider->RequestLog().size();
  // The condition is false throughout, so the full 0.3 s pass, time for about six polls at an
  // interval of 0.05 s.
  StepUntil(
      [&] {
        phone.http.Poll();
        sdk->Poll();
        return false;
      },
      0.3);
  EXPECT_EQ(provider->RequestLog().size(), asked);
}

using Kind = devserver::FaultKind;
using Visitor = EndCase::Visitor;
// What spoils a poll matters: an error status or a closed connection leads to another poll, while
// an unreadable body ends the sign-in with an error even though the visitor approved. The case
// names become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLoginEnds,
    testing::Values(
        EndCase{"approved", Visitor::kApproves, {}, {}, 3, true, false, ""},
        EndCase{"refused", Visitor::kRefuses, {}, {}, 3, false, true, ""},
        EndCase{"expired", Visitor::kNeverAnswers, {}, {}, 0.4, false, false, "expired"},
        EndCase{"left_while_polling", Visitor::kLeaves, {}, {}, 3, false, true, ""},
        // A slow provider is waited for, its code request and its polls alike.
        EndCase{"slow_code", Visitor::kApproves, Kind::kDelay, {}, 3, true, false, ""},
        EndCase{"slow_polls", Visitor::kApproves, {}, Kind::kDelay, 3, true, false, ""},
        // A poll that gets no good reply is made again; the code's expiry still ends the wait.
        EndCase{"error_page_while_polling",
                Visitor::kApproves,
                {},
                Kind::kHttpStatus,
                3,
                true,
                false,
                ""},
        EndCase{"dropped_poll", Visitor::kApproves, {}, Kind::kCloseConnection, 3, true, false, ""},
        EndCase{"provider_down_until_expiry",
                Visitor::kNeverAnswers,
                {},
                Kind::kHttpStatus,
                0.4,
                false,
                false,
                "expired"},
        EndCase{"malformed_code",
                Visitor::kNeverAnswers,
                Kind::kMalformedJson,
                {},
                3,
                false,
                false,
                "no sign-in code"},
        EndCase{"html_code",
                Visitor::kNeverAnswers,
                Kind::kHtmlPage,
                {},
                3,
                false,
                false,
                "no sign-in code"},
        EndCase{"code_without_members",
                Visitor::kNeverAnswers,
                Kind::kBareSuccess,
                {},
                3,
                false,
                false,
                "lacks a code"},
        EndCase{"malformed_status",
                Visitor::kApproves,
                {},
                Kind::kMalformedJson,
                3,
                false,
                false,
                "sign-in failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A provider that asks to slow down: a tiny one of our own, which answers the first poll so.
TEST_F(DeviceLoginTest, SlowDownIsHonoured) {
  // The handlers run on the server's threads while the test reads `polls` on its own, so both
  // sides take the mutex.
  httplib::Server scripted;
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> polls;
  scripted.Post("/facebook/device/login", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"code":"c","user_code":"ABCD","verification_uri":"http://127.0.0.1/x",)"
                    R"("expires_in":10,"interval":0.05})",
                    "application/json");
  });
  scripted.Post(
      "/facebook/device/login_status", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        polls.push_back(std::chrono::steady_clock::now());
        res.status = 400;
        // The poll has already been added, so a size of 1 means this is the first. It is answered
        // with the request to slow down, and later ones with a code that leaves the SDK polling.
        const int subcode = polls.size() == 1 ? 1349172 : 1349174;
        res.set_content(R"({"error":{"code":31,"error_subcode":)" + std::to_string(subcode) + "}}",
                        "application/json");
      });
  // Binding comes before the thread starts, so the port is known when the SDK's address is built.
  const int port = scripted.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { scripted.listen_after_bind(); });
  DeviceLoginFacebookSdk sdk(phone.http, links, phone.log, &*storage,
                             {"1", "t", "http://127.0.0.1:" + std::to_string(port) + "/facebook"});
  sdk.LogInWithReadPermissions({"public_profile"}, [](const FacebookLoginResult&) {});
  // A failure here must not leave the test early: `serving` would be destroyed without being
  // joined, which terminates the program. Hence EXPECT until the join.
  EXPECT_TRUE(Until(sdk, [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return polls.size() >= 3;
  }));
  EXPECT_GE(sdk.status_polls(), 3);
  // The sign-in is ended first, so the SDK is not left polling a server that has gone. Then stop()
  // makes the listening call return, and the join can finish.
  sdk.CancelLogIn();
  scripted.stop();
  serving.join();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_GE(polls.size(), 3u);
  // After the request to slow down, the polls are twice as far apart as the interval given.
  EXPECT_GE(polls[2] - polls[1], std::chrono::milliseconds(100));
  // Doubled once, from 50 ms to 100 ms. Had the later answers doubled it again, it would be 200 ms
  // or more.
  EXPECT_EQ(sdk.interval(), std::chrono::duration_cast<DeviceLoginFacebookSdk::Clock::duration>(
                                std::chrono::milliseconds(100)));
}

// Two callers share one SDK. The second is answered with an error, and the first keeps its code
// and its callback.
TEST_F(DeviceLoginTest, AskingAgainWhileOneWaitsIsRefusedAndTheFirstGoesOn) {
  auto provider = Provider();
  auto sdk = Sdk(*provider);
  std::optional<FacebookLoginResult> first, second;
  sdk->LogInWithReadPermissions({"public_profile"}, [&](const auto& r) { first = r; });
  sdk->LogInWithReadPermissions({"public_profile"}, [&](const auto& r) { second = r; });
  // The refusal and the first caller's code may come in either order, so both are awaited before
  // `first` is checked to be still open.
  ASSERT_TRUE(Until(*sdk, [&] { return second.has_value() && sdk->DevicePrompt(); }));
  EXPECT_FALSE(second->error.empty());
  EXPECT_FALSE(first.has_value());
  ASSERT_TRUE(provider->ApproveFacebookCode(provider->PendingFacebookCodes().at(0).user_code, {}));
  ASSERT_TRUE(Until(*sdk, [&] { return first.has_value(); }));
  EXPECT_TRUE(first->error.empty()) << first->error;
}

}  // namespace
}  // namespace backend_test
