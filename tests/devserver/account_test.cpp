/*
 * Exercises the dev server's account actions: registering, signing in by password, device or
 * Facebook id, and changing a password through a mailed link. The fixture posts a form with Call
 * and the tests read STATUS (0 for success, 1 for refusal), ID and ErrorMessage from the JSON
 * reply. Users stay in the shared server from one test to the next, so each test makes up its own
 * mails and ids.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

// A mail no other test uses, so tests may share the server.
std::string FreshMail() {
  static std::atomic<int> n{0};
  return "visitante" + std::to_string(++n) + "@paseo.example";
}

class AccountTest : public ::testing::Test {
 protected:
  Server& server = SharedServer();

  Json Call(const std::string& action, const Fields& fields, const std::string& lang = "ENGLISH") {
    return Json(PostAction(server, action, fields, lang).body);
  }
  Json RegisterUser(const std::string& mail, const std::string& password) {
    // The order of the fields matters: DamagedFormTest expects a form with two neighbours swapped
    // to be refused.
    return Call("REGISTER", {{"USERNAME", mail},
                             {"PASSWORD", password},
                             {"NAME", "Ana"},
                             {"LASTNAME", "Peña"},
                             {"PHONE", "+52 984 000 0000"}});
  }
  Json LoginUser(const std::string& mail, const std::string& password) {
    return Call("LOGIN", {{"USERNAME", mail}, {"PASSWORD", password}});
  }
};

TEST_F(AccountTest, RegisteredMailSignsInWithItsPasswordOnly) {
  const std::string mail = FreshMail();
  Json registered = RegisterUser(mail, "contraseña-1");
  ASSERT_EQ(StatusOf(registered), 0);
  // The reply to REGISTER carries no ID; a caller gets it by signing in afterwards.
  EXPECT_EQ(Keys(registered.root()), std::vector<std::string>{"STATUS"});

  Json ok = LoginUser(mail, "contraseña-1");
  ASSERT_EQ(StatusOf(ok), 0);
  EXPECT_GT(Number(ok.root(), "ID"), 0);
  // Signing in again must give the same user, not a new one.
  EXPECT_EQ(Number(LoginUser(mail, "contraseña-1").root(), "ID"), Number(ok.root(), "ID"));

  Json wrong = LoginUser(mail, "contraseña-2");
  EXPECT_EQ(StatusOf(wrong), 1);
  Json unknown = LoginUser(FreshMail(), "contraseña-1");
  EXPECT_EQ(StatusOf(unknown), 1);
  // Both refusals read alike, so a reply does not tell whether the mail exists.
  EXPECT_EQ(Text(wrong.root(), "ErrorMessage"), Text(unknown.root(), "ErrorMessage"));
}

TEST_F(AccountTest, MailRegisteredTwiceIsRefusedInTheVisitorsLanguage) {
  const std::string mail = FreshMail();
  ASSERT_EQ(StatusOf(RegisterUser(mail, "contraseña-1")), 0);
  // Everything but the mail differs from the first call, so the mail alone must cause the refusal.
  Json again = Call("REGISTER",
                    {{"USERNAME", mail},
                     {"PASSWORD", "x1234567"},
                     {"NAME", "B"},
                     {"LASTNAME", "C"},
                     {"PHONE", "1"}},
                    "SPANISH");
  EXPECT_EQ(StatusOf(again), 1);
  EXPECT_EQ(Text(again.root(), "ErrorMessage"), "Este correo ya está registrado.");
  // Mail addresses do not differ by letter case.
  std::string upper = mail;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(StatusOf(RegisterUser(upper, "otra-clave-9")), 1);
}

TEST_F(AccountTest, RegisterRefusesTextThatIsNoMail) {
  // In turn: no at sign, nothing before it, nothing after it, two of them, and a blank inside.
  for (const char* bad : {"sin-arroba", "@paseo.example", "ana@", "a@b@c", "ana @paseo.example"}) {
    EXPECT_EQ(StatusOf(RegisterUser(bad, "contraseña-1")), 1) << bad;
  }
}

TEST_F(AccountTest, AnonymousSignInKeepsOneUserPerDevice) {
  // Built on a fresh mail, so no other test has signed in with this device.
  const std::string device = "device-" + FreshMail();
  Json first = Call("NEWREGISTERLOGIN",
                    {{"DEVICE_ID", device}, {"AGE", "-1"}, {"NATION", "-1"}, {"GENDER", "-1"}});
  ASSERT_EQ(StatusOf(first), 0);
  // The same device with another age, nation and gender must still be the same user, so only
  // DEVICE_ID decides who it is.
  Json second =
      Call("NEWREGISTERLOGIN",
           {{"DEVICE_ID", device}, {"AGE", "34"}, {"NATION", "México"}, {"GENDER", "Female"}});
  ASSERT_EQ(StatusOf(second), 0);
  EXPECT_EQ(Number(first.root(), "ID"), Number(second.root(), "ID"));
  Json other =
      Call("NEWREGISTERLOGIN",
           {{"DEVICE_ID", device + "-2"}, {"AGE", "-1"}, {"NATION", "-1"}, {"GENDER", "-1"}});
  EXPECT_NE(Number(other.root(), "ID"), Number(first.root(), "ID"));
  // AGE must be a number even for a device the server already knows.
  EXPECT_EQ(StatusOf(Call(
                "NEWREGISTERLOGIN",
                {{"DEVICE_ID", device}, {"AGE", "treinta"}, {"NATION", "-1"}, {"GENDER", "-1"}})),
            1);
}

TEST_F(AccountTest, FacebookAccountSignsInAgainOnlyThroughLoginFb) {
  // Gives "10" followed by one to eight digits, because the remainder is below 100000000. Hashing
  // a fresh mail keeps the id apart from fixed ones.
  const std::string fbid = "10" + std::to_string(std::hash<std::string>{}(FreshMail()) % 100000000);
  Json fb = Call("LOGINFB", {{"FBID", fbid}});
  ASSERT_EQ(StatusOf(fb), 0);
  EXPECT_EQ(Number(Call("LOGINFB", {{"FBID", fbid}}).root(), "ID"), Number(fb.root(), "ID"));
  // A public Facebook id is no password: LOGIN with it as name and password is refused.
  EXPECT_EQ(StatusOf(LoginUser(fbid, fbid)), 1);
  EXPECT_EQ(StatusOf(LoginUser(fbid, "otra-cosa")), 1);
}

TEST_F(AccountTest, PasswordChangeTakesEffectOnlyThroughTheMailedLink) {
  const std::string mail = FreshMail();
  ASSERT_EQ(StatusOf(RegisterUser(mail, "vieja-clave-1")), 0);
  Json asked =
      Call("RecoverPassword", {{"USERNAME", mail}, {"PASSWORD", "nueva-clave-2"}}, "SPANISH");
  ASSERT_EQ(StatusOf(asked), 0);
  // Asking for the change must alter nothing yet: the old password still works and the new one
  // does not.
  EXPECT_EQ(StatusOf(LoginUser(mail, "vieja-clave-1")), 0);
  EXPECT_EQ(StatusOf(LoginUser(mail, "nueva-clave-2")), 1);

  std::string link;
  for (const auto& m : server.Outbox()) {
    if (m.to == mail) link = m.body.substr(m.body.find("http://"));
  }
  ASSERT_FALSE(link.empty());
  // A changed link is refused and must not use up the real one, which is opened next.
  EXPECT_EQ(GetUrl(link + "x").status, 404);
  EXPECT_EQ(GetUrl(link).status, 200);
  // Opening the link swaps the passwords: the new one signs in and the old one stops working.
  EXPECT_EQ(StatusOf(LoginUser(mail, "nueva-clave-2")), 0);
  EXPECT_EQ(StatusOf(LoginUser(mail, "vieja-clave-1")), 1);
  EXPECT_EQ(GetUrl(link).status, 404);  // a link works once
}

TEST_F(AccountTest, PasswordChangeForUnknownMailFails) {
  EXPECT_EQ(
      StatusOf(Call("RecoverPassword", {{"USERNAME", FreshMail()}, {"PASSWORD", "x1234567"}})), 1);
}

TEST_F(AccountTest, PasswordsAreNeitherLoggedNorMailed) {
  const std::string mail = FreshMail();
  ASSERT_EQ(StatusOf(RegisterUser(mail, "secreto-único-77")), 0);
  ASSERT_EQ(
      StatusOf(Call("RecoverPassword", {{"USERNAME", mail}, {"PASSWORD", "secreto-único-88"}})), 0);
  // Both passwords begin with "secreto-único", so one search finds either of them. It covers the
  // request log in memory, the same log as served at /_control/log, and the mails sent.
  for (const auto& entry : server.RequestLog()) {
    for (const auto& f : entry.fields) EXPECT_EQ(f.value.find("secreto-único"), std::string::npos);
  }
  EXPECT_EQ(Get(server, "/_control/log").body.find("secreto-único"), std::string::npos);
  for (const auto& m : server.Outbox()) EXPECT_EQ(m.body.find("secreto-único"), std::string::npos);
}

}  // namespace
}  // namespace devserver::testing
