// The registration and password change screens through their layouts, against the
// development backend.

#include <functional>
#include <string>

#include "backend/account_requests.hpp"
#include "backend/facebook_manager.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"
#include "screens/account/form_checks.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

// One filling of the registration form. The name only labels the case in failure messages; the
// first and last name typed are the same for all.
struct Registration {
  const char* name;
  std::string mail, password, confirm, phone;
};

// Reaches the account screens the way a visitor does, by a button of the login screen, and fills
// in the registration form through the script driver.
class AccountFormsTest : public AccountTest {
 protected:
  // Both names are given because the button and the view it opens are separate things. On failure
  // the reason is already recorded, so callers only need to assert the result.
  bool OpenScreen(const char* button, const char* view) {
    if (!OpenLoginScreen()) return false;
    if (std::string error = Script(std::string("tap Canvas/Login/") + button); !error.empty()) {
      ADD_FAILURE() << error;
      return false;
    }
    return WaitForView(view);
  }
  // Fills in the form and taps Send. The result is the script driver's error, empty when each step
  // could be done; it says nothing about whether the form or the backend accepted the data.
  std::string FillIn(const Registration& r) {
    std::string script;
    const std::pair<const char*, std::string> fields[] = {
        {"Name", "Ana"},    {"LastName", "Pérez"},    {"Correo", r.mail},
        {"Phone", r.phone}, {"Password", r.password}, {"ConfirmPassword", r.confirm}};
    for (const auto& [field, value] : fields) {
      // Cleared directly because an empty value types nothing below: without this, a "no phone"
      // case would send the phone of the case before it.
      Find(std::string("Canvas/Register/") + field)
          ->GetComponent<engine::InputField>()
          ->SetText("");
      if (!value.empty())
        script += "type Canvas/Register/" + std::string(field) + " " + value + "\n";
    }
    return Script(script + "tap Canvas/Register/Send");
  }
  // The line must be found while it is inactive too, since tests ask for active_self() before any
  // message has been shown.
  engine::SceneObject& MessageLine() { return *Find("Canvas/Register/DataCheck"); }
  std::string Message() { return MessageLine().GetComponent<engine::Text>()->text; }
};

TEST_F(AccountFormsTest, ANewAccountIsRegisteredAndTheLoginScreenFollows) {
  ASSERT_TRUE(OpenScreen("Register", "Register"));
  EXPECT_FALSE(MessageLine().active_self());
  EXPECT_EQ(FillIn({"new", "ana@example.com", "12345678", "12345678", "9841234567"}), "");
  ASSERT_TRUE(WaitForView("Login"));
  const auto sent = Requests("REGISTER");
  ASSERT_EQ(sent.size(), 1u);
  // The mail address doubles as the user name; the form has no separate field for one.
  EXPECT_EQ(Field(sent[0], "USERNAME"), "ana@example.com");
  EXPECT_EQ(Field(sent[0], "NAME"), "Ana");
  EXPECT_EQ(Field(sent[0], "LASTNAME"), "Pérez");
  EXPECT_EQ(Field(sent[0], "PHONE"), "9841234567");
  EXPECT_TRUE(LogHas("Registrado exitosamente"));
  EXPECT_TRUE(MessageLine().active_self());  // shown after every reply, success too
  // Registering signs nobody in.
  EXPECT_EQ(Stored().kind, backend::SignInKind::NONE);
}

TEST_F(AccountFormsTest, ADuplicateMailShowsTheBackendsMessageOnTheScreen) {
  ASSERT_TRUE(OpenScreen("Register", "Register"));
  // Sent twice unchanged, so the second time the address is already taken.
  const Registration ana{"ana", "ana@example.com", "12345678", "12345678", "555"};
  EXPECT_EQ(FillIn(ana), "");
  ASSERT_TRUE(WaitForView("Login"));
  EXPECT_EQ(Script("tap Canvas/Login/Register"), "");
  ASSERT_TRUE(WaitForView("Register"));
  EXPECT_FALSE(MessageLine().active_self());  // hidden again at each showing
  EXPECT_EQ(FillIn(ana), "");
  // A refusal does not change the screen, so the line coming up is the sign that the reply has
  // arrived.
  ASSERT_TRUE(RunUntil([&] { return MessageLine().active_self(); }));
  EXPECT_EQ(Message(), "This e-mail address is already registered.");
  EXPECT_TRUE(Shown("Register"));
  // Both attempts reached the backend: the form itself cannot know that an address is taken.
  EXPECT_EQ(Requests("REGISTER").size(), 2u);
  EXPECT_FALSE(Alerts().is_showing());
}

// However the visitor insists while the reply is slow, one registration is sent; once it has
// ended, the form sends again.
TEST_F(AccountFormsTest, ASlowRegistrationIsSentOnce) {
  // Raw finger taps: the driver's own tap refuses a button that is not interactable.
  auto tap_send = [this] { Tap(*Find("Canvas/Register/Send")); };
  const struct {
    const char* name;
    std::function<void()> insist;  // after the first tap
  } cases[] = {
      {"double tap", tap_send},
      {"Enter and a tap",
       [&] {
         // Submitting the last typed field is a second way to send the form, and must be held back
         // like the button.
         EXPECT_EQ(Script("submit Canvas/Register/Phone"), "");
         tap_send();
       }},
      {"a tap half a second later",
       [&] {
         RunSeconds(0.5);  // at most 1.5 s of real time, with the headless network pace
         tap_send();
       }},
  };
  ASSERT_TRUE(OpenScreen("Register", "Register"));
  // The delay has to outlast every insist step. Otherwise the second tap would come after the
  // reply and rightly count as a new registration.
  backend().SetFault("REGISTER", devserver::Fault{devserver::FaultKind::kDelay, 2500});
  // Counts the registrations expected so far and also makes each address new: ana0, ana1, ana2. A
  // repeated address would be refused and the login screen would never follow.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    const std::string mail = "ana" + std::to_string(sent) + "@example.com";
    EXPECT_EQ(FillIn({c.name, mail, "12345678", "12345678", "555"}), "") << c.name;
    c.insist();
    ASSERT_TRUE(WaitForView("Login")) << c.name;
    // Gives a second request, if one was wrongly sent, time to reach the backend's log before it
    // is counted.
    RunFrames(30);
    EXPECT_EQ(Requests("REGISTER").size(), ++sent) << c.name;
    EXPECT_EQ(Script("tap Canvas/Login/Register"), "");
    ASSERT_TRUE(WaitForView("Register"));
  }
  // A refused one ends the wait too: the same address again is sent, and refused again.
  backend().ClearFaults();
  // ana0 was registered by the first case, so both rounds are refused, and the expected count goes
  // from 3 to 5.
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(FillIn({"taken", "ana0@example.com", "12345678", "12345678", "555"}), "");
    // In the second round the line may still be up from the first refusal, so it is the request
    // count that proves the form sent again.
    ASSERT_TRUE(RunUntil([&] { return Requests("REGISTER").size() == sent + 1; }));
    ASSERT_TRUE(RunUntil([&] { return MessageLine().active_self(); }));
    ++sent;
  }
  EXPECT_EQ(Message(), "This e-mail address is already registered.");
}

TEST_F(AccountFormsTest, RefusedRegistrationsShowTheAlertWithoutAsking) {
  ASSERT_TRUE(OpenScreen("Register", "Register"));
  // Each row breaks one rule and keeps the others. The 7 characters are repeated correctly, and
  // 1234567X has the full 8, so only the difference can refuse it.
  const Registration cases[] = {
      {"7 characters", "ana@example.com", "1234567", "1234567", "555"},
      {"repeated differently", "ana@example.com", "12345678", "1234567X", "555"},
      {"no phone", "ana@example.com", "12345678", "12345678", ""},
      {"no mail", "", "12345678", "12345678", "555"},
  };
  for (const Registration& c : cases) {
    // Taken before the form is sent, so that index `lines` is the first log line this case writes.
    const std::size_t lines = shell->log().lines().size();
    EXPECT_EQ(FillIn(c), "") << c.name;
    EXPECT_EQ(LastAlert(), "Error: Verify that the data is correct.") << c.name;
    ASSERT_GT(shell->log().lines().size(), lines) << c.name;
    EXPECT_EQ(shell->log().lines()[lines].text, "") << c.name;  // the empty line
    EXPECT_EQ(Script("alert-ok"), "") << c.name;
  }
  // A request sent by mistake would need some frames to show up in the backend's log.
  RunFrames(10);
  EXPECT_TRUE(Requests("REGISTER").empty());
  EXPECT_TRUE(Shown("Register"));
}

TEST_F(AccountFormsTest, APasswordChangeIsConfirmedByMail) {
  // The backend mails only to an address it has an account for, so one is registered first.
  ASSERT_TRUE(OpenScreen("Register", "Register"));
  EXPECT_EQ(FillIn({"ana", "ana@example.com", "12345678", "12345678", "555"}), "");
  ASSERT_TRUE(WaitForView("Login"));
  EXPECT_EQ(Script("tap Canvas/Login/RecoverPassword"), "");
  ASSERT_TRUE(WaitForView("RecoverPassword"));
  EXPECT_EQ(Script("type Canvas/RecoverPassword/Mail ana@example.com\n"
                   "type Canvas/RecoverPassword/Password nueva-clave\n"
                   "type Canvas/RecoverPassword/Confirm nueva-clave\n"
                   "tap Canvas/RecoverPassword/Send"),
            "");
  // This alert depends on the backend's reply, unlike the refusals made by the form, so it has to
  // be waited for.
  ASSERT_TRUE(RunUntil([&] { return Alerts().is_showing(); }));
  EXPECT_EQ(LastAlert(),
            "Password recovery: We send an email to your mail to confirm the password change.");
  const auto sent = Requests("RecoverPassword");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Field(sent[0], "USERNAME"), "ana@example.com");
  ASSERT_EQ(backend().Outbox().size(), 1u);
  EXPECT_EQ(backend().Outbox()[0].to, "ana@example.com");
}

TEST_F(AccountFormsTest, PasswordChangeRowsRefusedHereOrByTheBackend) {
  ASSERT_TRUE(OpenScreen("RecoverPassword", "RecoverPassword"));
  const struct {
    const char* name;
    std::string mail, password, confirm;
    const char* alert;  // nullptr: nothing shown
    // The total in the backend's log after the row, not the row's own share. It works out because
    // the only row that asks comes last.
    std::size_t requests;
  } cases[] = {
      {"7 characters", "ana@example.com", "1234567", "1234567", "Error: Wrong data.", 0},
      {"repeated differently", "ana@example.com", "12345678", "12345679", "Error: Wrong data.", 0},
      {"no mail", "", "12345678", "12345678", "Error: Wrong data.", 0},
      {"no such account", "nadie@example.com", "12345678", "12345678", nullptr, 1},
  };
  for (const auto& c : cases) {
    // shown() keeps the alerts already dismissed, so an unchanged size means that no new one came
    // up.
    const std::size_t shown = Alerts().shown().size();
    std::string script;
    const std::pair<const char*, std::string> fields[] = {
        {"Mail", c.mail}, {"Password", c.password}, {"Confirm", c.confirm}};
    for (const auto& [field, value] : fields) {
      Find(std::string("Canvas/RecoverPassword/") + field)
          ->GetComponent<engine::InputField>()
          ->SetText("");
      if (!value.empty())
        script += "type Canvas/RecoverPassword/" + std::string(field) + " " + value + "\n";
    }
    EXPECT_EQ(Script(script + "tap Canvas/RecoverPassword/Send"), "") << c.name;
    // With 0 expected this holds at once, and only checks that nothing has been sent up to now.
    EXPECT_TRUE(RunUntil([&] { return Requests("RecoverPassword").size() == c.requests; }))
        << c.name;
    // Waits until the refusal has been read and logged. Checking earlier would find no alert
    // merely because the reply was still on its way.
    if (c.requests > 0) RunUntil([&] { return LogHas("No account uses that e-mail address."); });
    if (c.alert) {
      EXPECT_EQ(LastAlert(), c.alert) << c.name;
      EXPECT_EQ(Script("alert-ok"), "") << c.name;
    } else {
      EXPECT_EQ(Alerts().shown().size(), shown) << c.name;
    }
  }
  // No mail goes out for the refused rows, nor for the address without an account.
  EXPECT_TRUE(backend().Outbox().empty());
}

// Every alert and message line of the account screens is in the language of the screen, the
// registration's line after a transport failure among them.
class AccountLanguageTest : public AccountFormsTest,
                            public testing::WithParamInterface<localization::LENGUAJE> {
 public:
  using AccountFormsTest::Fail;
  using AccountFormsTest::FillIn;
  using AccountFormsTest::Script;
  using AccountFormsTest::Send;
  using AccountFormsTest::WaitForView;
};

TEST_P(AccountLanguageTest, EveryAlertAndLineIsInTheScreensLanguage) {
  using localization::LENGUAJE;
  const LENGUAJE lenguaje = GetParam();
  const bool es = lenguaje == LENGUAJE::SPANISH;
  // Has to be set before OpenLoginScreen() below, which starts the app with these options.
  options.lang = es ? "es" : "en";
  // The same "title: text" form that LastAlert() returns, so the two can be compared.
  auto text = [](const platform::Alert& a) { return a.title + ": " + a.text; };
  // What the visitor does, and what the screen then says: an alert, or the message line.
  struct Step {
    const char* name;
    const char* script;
    // Runs after the script. The fixture comes as a reference to the base of the generated test
    // class, through which protected members cannot be reached; hence the helpers made public
    // above.
    std::function<void(AccountLanguageTest&)> before;
    std::string expected;
    bool line = false;  // the registration's message line, not an alert
  };
  const Registration ana{"ana", "ana@example.com", "12345678", "12345678", "555"};
  // The steps share one running app and depend on their order: each starts on the screen, with the
  // typed text and the accounts, that the ones before it left. Moving or removing a step can break
  // those after it.
  const Step steps[] = {
      {"login_without_password",
       "tap Canvas/Login/SignIn",
       {},
       text(backend::LoginRefusedAlert(lenguaje))},
      {"login_refused",
       "type Canvas/Login/Username nadie@example.com\ntype Canvas/Login/Password 12345678\n"
       "tap Canvas/Login/SignIn",
       {},
       text(backend::LoginRefusedAlert(lenguaje))},
      {"facebook_not_available",
       "tap Canvas/Login/Facebook",
       {},
       text(backend::FacebookUnavailableAlert(lenguaje))},
      {"register_refused_here", "tap Canvas/Login/Register\nwait-for Register 2",
       [&](AccountLanguageTest& t) {
         EXPECT_EQ(t.FillIn({"x", "", "1", "1", ""}), "");
       },
       text(screens::RegisterRefusedAlert(lenguaje))},
      {"register_unanswered", "",
       [&](AccountLanguageTest& t) {
         // A count of 1 cuts off a single request, so the registration in the next step gets
         // through. The refused attempt creates no account, which leaves the address free for it.
         t.Fail("REGISTER", devserver::FaultKind::kCloseConnection, 1);
         EXPECT_EQ(t.FillIn(ana), "");
       },
       es ? "Verifica que los datos sean correctos." : "Verify that the data is correct.", true},
      {"register_mail_taken", "",
       [&](AccountLanguageTest& t) {
         // This one succeeds and leads back to the login screen; the second FillIn then meets the
         // taken address. The account made here is also the one the last step needs.
         EXPECT_EQ(t.FillIn(ana), "");
         ASSERT_TRUE(t.WaitForView("Login"));
         EXPECT_EQ(t.Script("tap Canvas/Login/Register\nwait-for Register 2"), "");
         EXPECT_EQ(t.FillIn(ana), "");
       },
       es ? "Este correo ya está registrado." : "This e-mail address is already registered.", true},
      {"password_change_refused_here", "",
       [&](AccountLanguageTest& t) {
         // The step before ended on the registration screen, which has to be left for the login
         // screen first.
         t.Send("GoToLogin");
         ASSERT_TRUE(t.WaitForView("Login"));
         // The password fields stay empty, so the form refuses by itself. The mail typed here
         // remains for the next step, which only adds the passwords.
         EXPECT_EQ(t.Script("tap Canvas/Login/RecoverPassword\nwait-for RecoverPassword 2\n"
                            "type Canvas/RecoverPassword/Mail ana@example.com\n"
                            "tap Canvas/RecoverPassword/Send"),
                   "");
       },
       text(screens::RecoverRefusedAlert(lenguaje))},
      {"password_change_mailed",
       "type Canvas/RecoverPassword/Password nueva-clave\n"
       "type Canvas/RecoverPassword/Confirm nueva-clave\ntap Canvas/RecoverPassword/Send",
       {},
       text(backend::PasswordRecoveryAlert(lenguaje))},
  };
  ASSERT_TRUE(OpenLoginScreen());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    while (Alerts().is_showing()) ASSERT_EQ(Script("alert-ok"), "");
    // Neighbouring steps can expect the same words, as the two refused logins do, so a new alert
    // is told by the growing count and not by its text.
    const std::size_t shown = Alerts().shown().size();
    if (*step.script) {
      // The script goes first because a step may use it to open the screen that its function then
      // fills in.
      ASSERT_EQ(Script(step.script), "");
    }
    if (step.before) step.before(*this);
    if (step.line) {
      ASSERT_TRUE(RunUntil([&] { return MessageLine().active_self(); }));
      // Lets replies still on their way arrive, and the frames after it apply them, so that the
      // text read is the final one.
      RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);
      RunFrames(2);
      EXPECT_EQ(Message(), step.expected);
      // Hidden by hand, or the next step's wait could be met at once by this step's message.
      MessageLine().SetActive(false);
    } else {
      ASSERT_TRUE(RunUntil([&] { return Alerts().shown().size() > shown; }));
      EXPECT_EQ(LastAlert(), step.expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountLanguageTest,
                         testing::Values(localization::LENGUAJE::ENGLISH,
                                         localization::LENGUAJE::SPANISH),
                         [](const auto& info) {
                           // Becomes the end of each test's name, for which GoogleTest wants
                           // unique texts of letters, digits and underscores.
                           return std::string(localization::LenguajeName(info.param));
                         });

}  // namespace
}  // namespace screens_test
