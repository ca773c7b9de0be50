// Signing in again with the stored sign-in, by its kind, and signing out.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/facebook_manager.hpp"
#include "backend/version_test.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

using backend::SignInKind;
using backend::StoredSignIn;

// The stored sign-in is written by hand rather than by an earlier login, so this covers the way
// from the store to the LOGIN request and on to the Home screen. The id from the registration must
// come back in the user record, which shows that the same account was signed in.
TEST_F(AccountTest, SignInAgainWithAStoredMailSignIn) {
  const std::string mail = NewMail();
  const int id = RegisterMail(mail, "clave-secreta-1");
  ASSERT_TRUE(backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, mail, "clave-secreta-1"}));
  // Requests made while registering must not count among the LOGIN requests looked for below.
  Backend().ClearRequestLog();

  EXPECT_TRUE(rs->SignInAgain());
  ASSERT_TRUE(Settle());

  const auto sent = Received("LOGIN");
  ASSERT_EQ(sent.size(), 1u);
  // Fields are compared by position: the user name has to be the second field of the form.
  EXPECT_EQ(FieldsOf(sent[0])[1], (std::pair<std::string, std::string>{"USERNAME", mail}));
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(Showing(), "Home");
}

// A stored mail sign-in whose account the backend no longer knows (its database was rebuilt):
// the visitor is told once, the stored sign-in is forgotten so no later start tries it again,
// and the visitor goes on as a guest.
TEST_F(AccountTest, ARefusedStoredSignInIsToldOnceAndForgotten) {
  ASSERT_TRUE(
      backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, NewMail(), "clave-olvidada-1"}));
  Backend().ClearRequestLog();

  EXPECT_TRUE(rs->SignInAgain());
  ASSERT_TRUE(Settle());

  EXPECT_EQ(Received("LOGIN").size(), 1u);
  EXPECT_EQ(Received("NEWREGISTERLOGIN").size(), 1u);
  ASSERT_EQ(phone.alerts.shown().size(), 1u);
  EXPECT_EQ(phone.alerts.shown()[0].text, "The username or password are incorrect.");
  EXPECT_EQ(backend::HowToSignInAgain(backend::ReadStoredSignIn(*storage)),
            backend::SignInAgain::Nothing);
  EXPECT_EQ(rs->signInKind, SignInKind::ANONYMOUS);
  EXPECT_EQ(Showing(), "Home");
  EXPECT_FALSE(rs->SignInAgain());
}

// A mail and password the visitor types and the backend refuses leave the stored sign-in alone.
TEST_F(AccountTest, ARefusedTypedSignInKeepsTheStoredOne) {
  const std::string mail = NewMail();
  RegisterMail(mail, "clave-secreta-2");
  ASSERT_TRUE(backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, mail, "clave-secreta-2"}));
  Backend().ClearRequestLog();

  rs->Login(mail, "clave-equivocada");
  ASSERT_TRUE(Settle());

  EXPECT_EQ(phone.alerts.shown().size(), 1u);
  EXPECT_TRUE(Received("NEWREGISTERLOGIN").empty());
  EXPECT_EQ(backend::ReadStoredSignIn(*storage).password, "clave-secreta-2");
}

// One stored sign-in and the state of the phone around it, with what SignInAgain must do about
// them. The session and the component vary apart from the stored kind, because the kind alone does
// not decide whether a Facebook sign-in can go on.
struct AgainCase {
  const char* name;
  StoredSignIn stored;
  bool sdk_session;  // the Facebook SDK has a signed-in user "fb-777"
  bool manager;      // a Facebook sign-in component is placed
  // The expected return value of SignInAgain: true when a sign-in was set going.
  bool started;
  // Null means that no LOGINFB may be sent at all. Otherwise it is the id of the SDK's session,
  // which can differ from the stored one.
  const char* fbid_sent;  // the FBID of the LOGINFB sent, if any
};

// Failures name the case rather than dump its bytes.
void PrintTo(const AgainCase& c, std::ostream* os) {
  *os << c.name;
}

class SignInAgainTest : public AccountTest, public testing::WithParamInterface<AgainCase> {};

// The phone is put in its state first and left to settle, then the log is cleared, so what is
// counted afterwards comes from SignInAgain alone.
TEST_P(SignInAgainTest, FollowsTheStoredKind) {
  const AgainCase& c = GetParam();
  ASSERT_TRUE(backend::WriteStoredSignIn(*storage, c.stored));
  if (c.sdk_session) phone.facebook.SignInBeforehand({"fb-777", "token", {"public_profile"}});
  phone.facebook.set_next_login({});  // a prompt, were it opened, would sign in at once
  if (c.manager) phone.world.CreateObject("Facebook").AddComponent<backend::FacebookManager>();
  ASSERT_TRUE(SettleWithFacebook());
  Backend().ClearRequestLog();

  EXPECT_EQ(rs->SignInAgain(), c.started);
  ASSERT_TRUE(SettleWithFacebook());

  // No Facebook prompt opens by itself.
  EXPECT_TRUE(phone.facebook.login_requests().empty());
  // A Facebook visitor is never signed in through LOGIN.
  EXPECT_TRUE(Received("LOGIN").empty());
  const auto sent = Received("LOGINFB");
  // Exactly one request when an id is expected: a second LOGINFB fails the test as much as a
  // missing one.
  ASSERT_EQ(sent.size(), c.fbid_sent ? 1u : 0u);
  if (c.fbid_sent) {
    EXPECT_EQ(FieldsOf(sent[0])[1], (std::pair<std::string, std::string>{"FBID", c.fbid_sent}));
    EXPECT_EQ(Showing(), "Home");
    EXPECT_EQ(rs->signInKind, SignInKind::FACEBOOK);
  } else {
    EXPECT_EQ(Showing(), "Entry");
  }
}

// Two of these start a sign-in, both with a Facebook kind and a session. In
// "facebook_session_decides" the store says "fb-1" and the session "fb-777", and the request must
// carry "fb-777". A session does not help where the kind is not FACEBOOK: "after_logout" has a
// kind without texts, "credentials_without_kind" has texts without a kind, and neither starts
// anything.
INSTANTIATE_TEST_SUITE_P(
    Stored, SignInAgainTest,
    testing::Values(
        AgainCase{"facebook_with_session",
                  {SignInKind::FACEBOOK, "fb-777", ""},
                  true,
                  false,
                  true,
                  "fb-777"},
        AgainCase{"facebook_session_decides",
                  {SignInKind::FACEBOOK, "fb-1", "fb-1"},
                  true,
                  false,
                  true,
                  "fb-777"},
        // Without a session the Facebook prompt waits for the button, even with a component.
        AgainCase{"facebook_without_session_waits_for_the_button",
                  {SignInKind::FACEBOOK, "fb-777", ""},
                  false,
                  true,
                  false,
                  nullptr},
        AgainCase{"facebook_without_sdk_or_component",
                  {SignInKind::FACEBOOK, "fb-777", ""},
                  false,
                  false,
                  false,
                  nullptr},
        AgainCase{"nothing_stored", {}, true, true, false, nullptr},
        AgainCase{"after_logout", {SignInKind::MAIL, "", ""}, true, false, false, nullptr},
        AgainCase{"credentials_without_kind",
                  {SignInKind::NONE, "fb-777", "fb-777"},
                  true,
                  false,
                  false,
                  nullptr},
        AgainCase{"anonymous", {SignInKind::ANONYMOUS, "", ""}, true, false, false, nullptr}),
    [](const testing::TestParamInfo<AgainCase>& info) { return std::string(info.param.name); });

// Signing out has to reach the stored entries, the user records, the favourites and the Facebook
// session. Each is given something to lose first, since a check on a state that was empty from the
// start would prove nothing.
TEST_F(AccountTest, SignOutForgetsTheVisitor) {
  const std::string mail = NewMail();
  RegisterMail(mail, "clave-secreta-1");
  phone.facebook.SignInBeforehand({"fb-777", "token", {}});
  rs->Login(mail, "clave-secreta-1");
  ASSERT_TRUE(Settle());
  ASSERT_NE(dm->user->id, -1);
  dm->LugaresFavoritos = {std::make_shared<core::Lugar>(), std::make_shared<core::Lugar>()};
  const core::UserRef held = dm->user;  // a screen holding the record

  rs->SignOut();

  // The entries stay and hold an empty text; an entry that was removed would read as nullopt and
  // fail here.
  EXPECT_EQ(storage->Get(backend::signin_key::kUsername), std::optional<std::string>(""));
  EXPECT_EQ(storage->Get(backend::signin_key::kPassword), std::optional<std::string>(""));
  EXPECT_EQ(Stored().kind, SignInKind::NONE);
  EXPECT_EQ(rs->signInKind, SignInKind::NONE);
  // Both references are checked because the record must be reset in place: putting a new one into
  // the store would leave a screen with the old id and password.
  for (const core::UserRef& user : {dm->user, held}) {
    EXPECT_EQ(user->id, -1);
    EXPECT_EQ(user->username, "NONE");
    EXPECT_EQ(user->password, "NONE");
  }
  EXPECT_TRUE(dm->LugaresFavoritos.empty());
  EXPECT_FALSE(phone.facebook.IsLoggedIn());
  // And the next start does not sign in by itself.
  Backend().ClearRequestLog();
  EXPECT_FALSE(rs->SignInAgain());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Received("LOGIN").empty());
}

// The running version is compared with the stored one, and the sign-in survives only when they are
// equal. A missing version counts as a change, just as "0.9.0" does.
TEST_F(AccountTest, VersionChangeForgetsTheStoredSignIn) {
  struct Case {
    const char* name;
    const char* stored_version;  // nullptr: none
    bool kept;
  };
  const Case cases[] = {
      {"same_version", "1.0.0", true},
      {"first_start", nullptr, false},
      {"update", "0.9.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, "first_start" would find the "1.0.0" left by the round before and keep the
    // sign-in.
    ASSERT_TRUE(phone.preferences.DeleteAll());
    if (c.stored_version) {
      ASSERT_TRUE(phone.preferences.Set(backend::kVersionKey, c.stored_version));
    }
    ASSERT_TRUE(backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, "ana@example.com", "k"}));

    rs->VersionTest();
    ASSERT_TRUE(Settle());

    // The texts alone could mislead, so the decision made from them is checked too: a MAIL kind
    // with both texts gives Login, and a cleared one must not.
    EXPECT_EQ(Stored().username, c.kept ? "ana@example.com" : "");
    EXPECT_EQ(backend::HowToSignInAgain(Stored()) == backend::SignInAgain::Login, c.kept);
  }
}

}  // namespace
}  // namespace backend_test
