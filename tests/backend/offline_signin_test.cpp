// Without network, the sign-in the app already holds stands: the anonymous user id of this
// device, or the user id of the stored mail or Facebook sign-in; only with kept replies on, and
// only for the same device, the same stored name and password, or the same Facebook id.

#include <gtest/gtest.h>

#include "backend/request_system.hpp"
#include "devserver/server.hpp"
#include "platform/kept_replies.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

enum class Cut { NoNetwork, HttpError };

struct CutCase {
  const char* name;
  Cut cut;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class OfflineSignInTest : public AccountTest, public testing::WithParamInterface<CutCase> {
 protected:
  void SetUp() override {
    auto opened = platform::KeptReplies::Open(platform::KeptReplies::PathIn(phone.dir.path()));
    ASSERT_TRUE(opened.ok());
    kept = std::move(*opened);
    rs->offline.Attach(kept.get(), true);
  }
  void CutOff(const char* action) {
    if (GetParam().cut == Cut::NoNetwork) {
      phone.device.reachability = platform::Reachability::NotReachable;
    } else {
      devserver::Fault down;
      down.kind = devserver::FaultKind::kHttpStatus;
      Backend().SetFault(action, down);
    }
  }
  // Back at the entry, signed out of the store, as a new start is.
  void Restart() {
    phone.navigator.SendEvent("Start");
    dm->user->id = -1;
    rs->signInKind = backend::SignInKind::NONE;
  }
  std::unique_ptr<platform::KeptReplies> kept;
};

TEST_P(OfflineSignInTest, TheAnonymousUserOfThisDeviceStays) {
  rs->NewLogin("-1", "-1", "-1");
  ASSERT_TRUE(Settle());
  const std::int32_t id = dm->user->id;
  ASSERT_GE(id, 0);

  Restart();
  CutOff("NEWREGISTERLOGIN");
  rs->NewLogin("-1", "-1", "-1");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Home");
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(rs->signInKind, backend::SignInKind::ANONYMOUS);
  EXPECT_TRUE(LogHolds("Offline: signed in as user " + std::to_string(id)));

  // Another device has no anonymous user here; kept replies off keep none either.
  Restart();
  const std::string device = phone.device.unique_identifier;
  phone.device.unique_identifier = "another-device";
  rs->NewLogin("-1", "-1", "-1");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Entry");
  phone.device.unique_identifier = device;
  rs->offline.Attach(kept.get(), false);
  rs->NewLogin("-1", "-1", "-1");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Entry");
  EXPECT_EQ(dm->user->id, -1);
}

TEST_P(OfflineSignInTest, TheStoredMailSignInStaysForTheSameNameAndPasswordOnly) {
  const std::string mail = NewMail();
  const int id = RegisterMail(mail, "clave-secreta-1");
  rs->Login(mail, "clave-secreta-1");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Stored().user_id, std::to_string(id));

  Restart();
  CutOff("LOGIN");
  rs->Login(mail, "otra-clave-22");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Entry") << "a password the stored sign-in does not hold";
  rs->Login(mail, "clave-secreta-1");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Home");
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(rs->signInKind, backend::SignInKind::MAIL);
}

TEST_P(OfflineSignInTest, TheStoredFacebookSignInStaysForTheSameFacebookIdOnly) {
  const std::string fbid = "10150000000000077";
  rs->LoginFacebook(fbid);
  ASSERT_TRUE(Settle());
  const std::int32_t id = dm->user->id;
  ASSERT_GE(id, 0);
  ASSERT_EQ(Stored().user_id, std::to_string(id));

  Restart();
  CutOff("LOGINFB");
  rs->LoginFacebook("10150000000000078");
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Entry") << "a Facebook id the stored sign-in does not hold";
  EXPECT_EQ(dm->user->id, -1);
  rs->LoginFacebook(fbid);
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Home");
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(rs->signInKind, backend::SignInKind::FACEBOOK);
  EXPECT_TRUE(LogHolds("Offline: signed in as user " + std::to_string(id)));
  EXPECT_EQ(Stored().kind, backend::SignInKind::FACEBOOK) << "the stored sign-in is kept as it was";

  // With kept replies off the stored sign-in does not stand in for the backend.
  Restart();
  rs->offline.Attach(kept.get(), false);
  rs->LoginFacebook(fbid);
  ASSERT_TRUE(Settle(12));
  EXPECT_EQ(Showing(), "Entry");
  EXPECT_EQ(dm->user->id, -1);
}

// The first second drops the sign-in, network or not: no stored sign-in stands in for it.
TEST_F(AccountTest, NoKeptSignInStandsInForOneTheFirstSecondDropped) {
  auto opened = platform::KeptReplies::Open(platform::KeptReplies::PathIn(phone.dir.path()));
  ASSERT_TRUE(opened.ok());
  rs->offline.Attach(opened->get(), true);
  rs->NewLogin("-1", "-1", "-1");
  ASSERT_TRUE(Settle());
  ASSERT_GE(dm->user->id, 0);
  for (const auto reach :
       {platform::Reachability::NotReachable, platform::Reachability::LocalNetwork}) {
    SCOPED_TRACE(reach == platform::Reachability::NotReachable ? "network off" : "network on");
    phone.navigator.SendEvent("Start");
    dm->user->id = -1;
    phone.device.reachability = reach;
    rs->timer = 0.5f;
    Backend().ClearRequestLog();
    rs->NewLogin("-1", "-1", "-1");
    rs->timer = 0.5f;
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Showing(), "Entry");
    EXPECT_EQ(dm->user->id, -1);
    EXPECT_TRUE(Received("NEWREGISTERLOGIN").empty());
  }
  rs->offline.Attach(nullptr, false);
}

const CutCase kCuts[] = {{"NoNetwork", Cut::NoNetwork}, {"HttpError", Cut::HttpError}};

INSTANTIATE_TEST_SUITE_P(Cuts, OfflineSignInTest, testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
