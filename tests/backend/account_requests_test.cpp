// The account requests against the development backend: their forms, what a successful sign-in
// sets and remembers, what the visitor is shown, and the secrets kept out of the log.

#include "backend/account_requests.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/text.hpp"
#include "platform/alert_dialog.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

using backend::SignInKind;
using backend::StoredSignIn;
using localization::LENGUAJE;

// Follows one successful mail sign-in to each place it leaves a trace: the form the backend
// received, the visitor in the data store, the kind held by the request system, the stored
// sign-in, the screen and the log.
TEST_F(AccountTest, LoginSignsInRemembersAndSendsLoginSuccess) {
  const std::string mail = NewMail();
  const int id = RegisterMail(mail, "clave-secreta-1");
  // Cleared after registering, so that the count below covers just the requests made from here on.
  Backend().ClearRequestLog();

  rs->Login(mail, "clave-secreta-1");
  ASSERT_TRUE(Settle());

  const auto sent = Received("LOGIN");
  ASSERT_EQ(sent.size(), 1u);
  // The password reads back masked in the recorded form, so this comparison cannot tell which
  // password was sent. The sign-in succeeding shows that.
  EXPECT_EQ(
      FieldsOf(sent[0]),
      (Fields{
          {"ACTION", "LOGIN"}, {"USERNAME", mail}, {"PASSWORD", "***"}, {"LENGUAGE", "ENGLISH"}}));
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(dm->user->username, mail);
  EXPECT_EQ(dm->user->password, "clave-secreta-1");
  EXPECT_EQ(rs->signInKind, SignInKind::MAIL);
  const StoredSignIn stored = Stored();
  EXPECT_EQ(stored.kind, SignInKind::MAIL);
  EXPECT_EQ(stored.username, mail);
  EXPECT_EQ(stored.password, "clave-secreta-1");
  EXPECT_EQ(Showing(), "Home");
  EXPECT_TRUE(phone.log.Contains("Logeado exitosamente"));
  // The visitor record and the stored sign-in keep the password in clear, so masking has to happen
  // on the way to the log.
  EXPECT_FALSE(LogHolds("clave-secreta-1"));
  EXPECT_TRUE(phone.alerts.shown().empty());
}

// One registered account is tried with a wrong password in three languages. The alert must follow
// the language current at the time, and nothing of the earlier state may change.
TEST_F(AccountTest, LoginRefusedShowsTheAlertInTheCurrentLanguage) {
  const std::string mail = NewMail();
  RegisterMail(mail, "clave-secreta-1");
  // Another account's sign-in is stored first. The check after the loop can then tell a refusal
  // that leaves it alone from one that clears or overwrites it.
  ASSERT_TRUE(backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, "kept@example.com", "k"}));
  struct Case {
    LENGUAJE lenguaje;
    const char* text;
  };
  // With no language chosen the English text is expected, so NONE shares its wording with ENGLISH.
  const Case cases[] = {
      {LENGUAJE::SPANISH, "El usuario o contraseña son incorrectos."},
      {LENGUAJE::ENGLISH, "The username or password are incorrect."},
      {LENGUAJE::NONE, "The username or password are incorrect."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(localization::LenguajeName(c.lenguaje));
    lm->currentLenguage = c.lenguaje;
    // Alerts pile up across the rows, so each row compares with the count before it: 0 to 1, 1 to
    // 2, 2 to 3. The assertion on the size also keeps back() off an empty list.
    const std::size_t before = phone.alerts.shown().size();
    rs->Login(mail, "otra-clave-22");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(phone.alerts.shown().size(), before + 1);
    EXPECT_EQ(phone.alerts.shown().back().title, "Error");
    EXPECT_EQ(phone.alerts.shown().back().text, c.text);
  }
  EXPECT_EQ(dm->user->id, -1);
  EXPECT_EQ(Stored().username, "kept@example.com");
  EXPECT_EQ(rs->signInKind, SignInKind::NONE);
  EXPECT_EQ(Showing(), "Entry");
}

// An anonymous sign-in changes the running session but not the stored one. Each row stores a
// sign-in first, none in the first row and a mail one in the second, and expects it back
// unchanged.
TEST_F(AccountTest, NewLoginSignsInAnonymouslyAndKeepsTheStoredSignIn) {
  struct Case {
    const char* name;
    std::vector<std::string> told;  // age, country, gender
    StoredSignIn stored;
  };
  const Case cases[] = {
      {"screen_default", {"-1", "-1", "-1"}, {}},
      {"form", {"34", "México", "Female"}, {SignInKind::MAIL, "kept@example.com", "k-pass"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(backend::WriteStoredSignIn(*storage, c.stored));
    *dm->user = core::User{};
    // The row before ended on Home. Without going back to the start, the screen check below would
    // pass even if this row opened nothing.
    phone.navigator.SendEvent("Start");
    Backend().ClearRequestLog();
    // The check on the first log line needs the log to begin with this row.
    phone.log.Clear();

    rs->NewLogin(c.told[0], c.told[1], c.told[2]);
    ASSERT_TRUE(Settle());

    const std::string device = phone.device.unique_identifier;
    const auto sent = Received("NEWREGISTERLOGIN");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FieldsOf(sent[0]), (Fields{{"ACTION", "NEWREGISTERLOGIN"},
                                         {"DEVICE_ID", device},
                                         {"AGE", c.told[0]},
                                         {"NATION", c.told[1]},
                                         {"GENDER", c.told[2]},
                                         {"LENGUAGE", "ENGLISH"}}));
    EXPECT_EQ(phone.log.texts().front(), "Device id: " + device);
    // The account id is learned by sending the same device id directly. This relies on the backend
    // answering a known device with its existing account, even though the age, country and gender
    // sent here differ from those of the form row.
    const int id =
        IdOf(PostNow("NEWREGISTERLOGIN",
                     {{"DEVICE_ID", device}, {"AGE", "-1"}, {"NATION", "-1"}, {"GENDER", "-1"}}));
    EXPECT_EQ(dm->user->id, id);
    // An anonymous visitor carries the text NONE in both members, not an empty string.
    EXPECT_EQ(dm->user->username, "NONE");
    EXPECT_EQ(dm->user->password, "NONE");
    // The kind in memory and the stored kind differ on purpose: after the form row the session is
    // ANONYMOUS while the stored kind is still MAIL.
    EXPECT_EQ(rs->signInKind, SignInKind::ANONYMOUS);
    const StoredSignIn stored = Stored();
    EXPECT_EQ(stored.kind, c.stored.kind);
    EXPECT_EQ(stored.username, c.stored.username);
    EXPECT_EQ(stored.password, c.stored.password);
    EXPECT_EQ(Showing(), "Home");
  }
}

TEST_F(AccountTest, LoginFacebookRemembersTheKindButNoPassword) {
  const std::string fbid = "10150000000000042";
  rs->LoginFacebook(fbid);
  ASSERT_TRUE(Settle());

  const auto sent = Received("LOGINFB");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldsOf(sent[0]),
            (Fields{{"ACTION", "LOGINFB"}, {"FBID", fbid}, {"LENGUAGE", "ENGLISH"}}));
  // Sending the same id again must reach the same account, which gives the expected visitor id
  // without reading it from the code under test.
  const int id = IdOf(PostNow("LOGINFB", {{"FBID", fbid}}));
  EXPECT_EQ(dm->user->id, id);
  EXPECT_EQ(dm->user->username, fbid);
  EXPECT_EQ(rs->signInKind, SignInKind::FACEBOOK);
  const StoredSignIn stored = Stored();
  EXPECT_EQ(stored.kind, SignInKind::FACEBOOK);
  EXPECT_EQ(stored.username, fbid);
  EXPECT_EQ(stored.password, "");
  EXPECT_EQ(Showing(), "Home");
  // The reply body is logged.
  EXPECT_TRUE(phone.log.Contains("{\"STATUS\":0,\"ID\":" + std::to_string(id) + "}"));
}

// Adds a hidden message line to the account fixture. Its visibility and its text are separate
// signals: a test can see that the line was shown while its authored text stayed as it was.
class RegisterTest : public AccountTest {
 public:
  RegisterTest() {
    engine::SceneObject& line = phone.world.CreateObject("DataCheck");
    text = &line.AddComponent<engine::Text>();
    text->text = "authored";
    line.SetActive(false);
    dataCheck = &line;
  }
  // Both pointers refer to things created through phone.world, and the fixture never deletes them.
  // A test that destroys the object must not use them afterwards.
  engine::SceneObject* dataCheck = nullptr;
  engine::Text* text = nullptr;
};

// Runs registrations that succeed, are refused or break, and expects the message line to appear
// after each, with new text just for an address already taken.
TEST_F(RegisterTest, EveryEndedExchangeShowsTheMessageLine) {
  const std::string taken = NewMail();
  RegisterMail(taken, "clave-secreta-1");
  struct Case {
    const char* name;
    std::string mail;
    LENGUAJE lenguaje;
    std::optional<devserver::FaultKind> fault;
    const char* shown;  // the message line's text afterwards
    bool registered;
  };
  // The order of the rows matters because the text is never reset. The Spanish refusal leaves its
  // sentence behind, and the two broken replies after it run in English, so finding the Spanish
  // text still there proves that they wrote none.
  const Case cases[] = {
      {"success", NewMail(), LENGUAJE::ENGLISH, std::nullopt, "authored", true},
      {"taken_english", taken, LENGUAJE::ENGLISH, std::nullopt,
       "This e-mail address is already registered.", false},
      {"taken_spanish", taken, LENGUAJE::SPANISH, std::nullopt, "Este correo ya está registrado.",
       false},
      {"http_error_keeps_the_last_text", NewMail(), LENGUAJE::ENGLISH,
       devserver::FaultKind::kHttpStatus, "Este correo ya está registrado.", false},
      {"not_json", NewMail(), LENGUAJE::ENGLISH, devserver::FaultKind::kMalformedJson,
       "Este correo ya está registrado.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm->currentLenguage = c.lenguaje;
    // Hidden again so that the visibility check reflects this row and not the one before.
    dataCheck->SetActive(false);
    phone.navigator.SendEvent("Start");
    // A fault set by an earlier row must not reach the next one.
    Backend().ClearFaults();
    if (c.fault) Spoil("REGISTER", *c.fault);
    Backend().ClearRequestLog();
    phone.log.Clear();

    rs->Register(c.mail, "clave-nueva-9", "Ana", "Ruiz", "9841234567", dataCheck);
    ASSERT_TRUE(Settle());

    const auto sent = Received("REGISTER");
    // Exactly one request also holds for the rows with a fault, so a failed registration is not
    // sent again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FieldsOf(sent[0]),
              (Fields{{"ACTION", "REGISTER"},
                      {"USERNAME", c.mail},
                      {"PASSWORD", "***"},
                      {"NAME", "Ana"},
                      {"LASTNAME", "Ruiz"},
                      {"PHONE", "9841234567"},
                      {"LENGUAGE", std::string(localization::LenguajeName(c.lenguaje))}}));
    EXPECT_TRUE(dataCheck->active_self());
    EXPECT_EQ(text->text, c.shown);
    // Success moves on to Login. A failure stays on Entry, where the Start event put the
    // navigator.
    EXPECT_EQ(Showing(), c.registered ? "Login" : "Entry");
    EXPECT_EQ(phone.log.Contains("Registrado exitosamente"), c.registered);
    EXPECT_FALSE(LogHolds("clave-nueva-9"));
  }
  // Registering signs nobody in and remembers nothing.
  EXPECT_EQ(dm->user->id, -1);
  EXPECT_EQ(Stored().kind, SignInKind::NONE);
}

// The message line is destroyed between sending the form and receiving the reply. The registration
// must still finish and open Login without it.
TEST_F(RegisterTest, MessageLineGoneWhileInFlight) {
  // Must come before the request, or the reply could arrive while the line still exists.
  HoldNextReplyBack("REGISTER");
  rs->Register(NewMail(), "clave-nueva-9", "Ana", "Ruiz", "9841234567", dataCheck);
  phone.world.Destroy(*dataCheck);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Showing(), "Login");
}

// A recovery request shows an alert when the backend accepts it and stays silent for an unknown
// address. The alert follows the current language.
TEST_F(AccountTest, RecoverPasswordTellsOnlyASuccess) {
  const std::string mail = NewMail();
  RegisterMail(mail, "clave-secreta-1");
  struct Case {
    const char* name;
    std::string mail;
    LENGUAJE lenguaje;
    // Without a value, the row expects no new alert.
    std::optional<platform::Alert> alert;
  };
  const Case cases[] = {
      {"spanish", mail, LENGUAJE::SPANISH,
       platform::Alert{"Recuperación de contraseña",
                       "Enviamos un mail a tu correo para confirmar el cambio de contraseña."}},
      {"english", mail, LENGUAJE::ENGLISH,
       platform::Alert{"Password recovery",
                       "We send an email to your mail to confirm the password change."}},
      {"unknown_mail", "nobody@example.com", LENGUAJE::SPANISH, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm->currentLenguage = c.lenguaje;
    Backend().ClearRequestLog();
    // Alerts and mails add up over the rows, so both are compared with their counts from before
    // the request.
    const std::size_t alerts = phone.alerts.shown().size();
    const std::size_t mails = Backend().Outbox().size();

    rs->RecoverPassword(c.mail, "clave-nueva-9");
    ASSERT_TRUE(Settle());

    const auto sent = Received("RecoverPassword");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FieldsOf(sent[0]),
              (Fields{{"ACTION", "RecoverPassword"},
                      {"USERNAME", c.mail},
                      {"PASSWORD", "***"},
                      {"LENGUAGE", std::string(localization::LenguajeName(c.lenguaje))}}));
    ASSERT_EQ(phone.alerts.shown().size(), alerts + (c.alert ? 1 : 0));
    if (c.alert) {
      EXPECT_EQ(phone.alerts.shown().back().title, c.alert->title);
      EXPECT_EQ(phone.alerts.shown().back().text, c.alert->text);
      EXPECT_EQ(Backend().Outbox().size(), mails + 1);
    }
  }
  EXPECT_FALSE(LogHolds("clave-nueva-9"));
}

// Checks the masking on its own, without the fixture, by comparing whole bodies: everything
// outside the secret values must come through character for character, spacing included.
TEST(RedactSecrets, MasksTheValuesOfSecretMembers) {
  struct Case {
    const char* name;
    const char* body;
    const char* logged;
  };
  // The rows mark where a value ends. In s3cr\"et the escaped quote does not close the string; the
  // nested object is replaced whole although a string inside it holds a brace; the number 1015
  // becomes a quoted mask. A body cut off inside a secret is still masked, and the missing brace
  // is not added.
  const Case cases[] = {
      {"nothing secret", R"({"STATUS":0,"ID":12})", R"({"STATUS":0,"ID":12})"},
      {"password", R"({"STATUS":0,"PASSWORD":"s3cr\"et","ID":1})",
       R"({"STATUS":0,"PASSWORD":"***","ID":1})"},
      {"any case and spacing", R"({ "access_token" : "EAAB", "fbId": 1015 })",
       R"({ "access_token" : "***", "fbId": "***" })"},
      {"nested value", R"({"SECRET":{"a":[1,"}"]},"B":2})", R"({"SECRET":"***","B":2})"},
      {"secret word as a value is kept", R"({"NAME":"PASSWORD"})", R"({"NAME":"PASSWORD"})"},
      {"in an array", R"([{"TOKEN":"x"},{"TOKEN":"y"}])", R"([{"TOKEN":"***"},{"TOKEN":"***"}])"},
      {"not json", "<html>PASSWORD</html>", "<html>PASSWORD</html>"},
      {"cut off", R"({"PASSWORD":"abc)", R"({"PASSWORD":"***")"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(backend::RedactSecrets(c.body), c.logged) << c.name;
}

}  // namespace
}  // namespace backend_test
