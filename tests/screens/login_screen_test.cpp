// The login screen and the legal screen through their layouts: mail and Facebook sign-in, the
// stored sign-in used again at the next start, and logout.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "backend/facebook_manager.hpp"
#include "core/catalogue_records.hpp"
#include "engine/draw.hpp"
#include "engine/widgets/input_field.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

constexpr const char* kMail = "ana@example.com";
// The password is also the text searched for in the log and in the data directory, so it has to be
// something that nothing else would print or store.
constexpr const char* kPassword = "ocho-letras";

class LoginScreenTest : public AccountTest {
 protected:
  // A mail account made through the registration screen, back on the login screen.
  bool RegisterAccount(const std::string& mail, const std::string& password) {
    // The script starts with a tap on the login screen's Register button, so that screen must
    // already be showing. It yields an error text, empty when each step worked.
    const std::string error = Script(
        "tap Canvas/Login/Register\n"
        "wait-for Register 2\n"
        "type Canvas/Register/Name Ana\n"
        "type Canvas/Register/LastName Pérez\n"
        "type Canvas/Register/Correo " +
        mail +
        "\n"
        "type Canvas/Register/Phone 9841234567\n"
        "type Canvas/Register/Password " +
        password +
        "\n"
        "type Canvas/Register/ConfirmPassword " +
        password +
        "\n"
        "tap Canvas/Register/Send");
    if (!error.empty()) {
      // ADD_FAILURE records the script's error and lets the function go on to return false. The
      // fatal assertions return without a value, so they only compile in void functions; the
      // caller's ASSERT_TRUE is what stops the test.
      ADD_FAILURE() << error;
      return false;
    }
    return WaitForView("Login");
  }
  std::string SignIn(const std::string& mail, const std::string& password) {
    // Types both fields and taps, but does not wait for the backend's reply. An empty result only
    // means that the script ran; callers run frames or wait for a view to learn how the sign-in
    // ended.
    return Script("type Canvas/Login/Username " + mail + "\n" + "type Canvas/Login/Password " +
                  password + "\n" + "tap Canvas/Login/SignIn");
  }
  bool SignedInWithMail() {
    // The order matters: the registration needs the login screen open, and the sign-in needs the
    // account it makes. The first step that fails ends the chain, so later steps do not add
    // misleading failures.
    if (!OpenLoginScreen() || !RegisterAccount(kMail, kPassword)) return false;
    if (std::string error = SignIn(kMail, kPassword); !error.empty()) {
      ADD_FAILURE() << error;
      return false;
    }
    return WaitForView("MenuPrincipal");
  }
  // Every file of the data directory that holds `text` as it is.
  std::vector<std::string> FilesHolding(const std::string& text) const {
    std::vector<std::string> found;
    // Walks the whole tree under the data directory and reads each regular file as raw bytes, so
    // the text is also found inside binary files. The paths are returned, not a flag, so that a
    // failed comparison names the files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(options.data_dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      if (bytes.find(text) != std::string::npos) found.push_back(entry.path().string());
    }
    return found;
  }
};

TEST_F(LoginScreenTest, AMailSignInIsStoredUsedAgainAtTheNextStartAndForgottenAtLogout) {
  ASSERT_TRUE(SignedInWithMail());
  // The user id is kept to compare with the one after the restart: the stored sign-in has to lead
  // back to the same account, not merely to some signed-in user.
  const int id = DM().user->id;
  EXPECT_GT(id, 0);
  // One request in all, which also shows that the registration before it sent no LOGIN of its own.
  EXPECT_EQ(Requests("LOGIN").size(), 1u);
  backend::StoredSignIn stored = Stored();
  EXPECT_EQ(stored.kind, backend::SignInKind::MAIL);
  EXPECT_EQ(stored.username, kMail);
  EXPECT_EQ(stored.password, kPassword);

  // The next start goes from the splash to the login screen, which signs in by itself.
  ASSERT_TRUE(Restart());
  ASSERT_TRUE(WaitForView("Login"));
  EXPECT_FALSE(Shown("NewLogin"));
  // No script runs between the restart and this wait, so reaching the home proves that the login
  // screen sent the stored mail and password without a tap.
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  // Each start has a fresh request log: this is the second run's.
  const auto logins = Requests("LOGIN");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(Field(logins[0], "USERNAME"), kMail);
  EXPECT_TRUE(Requests("NEWREGISTERLOGIN").empty());
  EXPECT_EQ(DM().user->id, id);

  // Logout through the legal screen: the sign-in is forgotten, and so is who was signed in.
  Send("GoToLegales");
  ASSERT_TRUE(WaitForView("Legales"));
  // Puts an entry in the favourites so that the check for an empty list after logout means
  // something; a fresh account's list could be empty anyway.
  DM().LugaresFavoritos.push_back(std::make_shared<core::Lugar>());
  // A second reference to the record, taken before the logout, tells a reset in place from a
  // replacement by a new record.
  const core::UserRef user = DM().user;
  EXPECT_EQ(Script("tap Canvas/Legales/Panel/Logout"), "");
  EXPECT_TRUE(Shown("Login"));
  EXPECT_FALSE(Shown("TabBar"));
  EXPECT_FALSE(Find("Canvas/TabBar")->active_self());
  stored = Stored();
  EXPECT_EQ(stored.kind, backend::SignInKind::NONE);
  EXPECT_EQ(stored.username, "");
  EXPECT_EQ(stored.password, "");
  EXPECT_EQ(DM().user->id, -1);
  EXPECT_EQ(user->id, -1);  // reset in place: whoever holds the record sees the reset
  EXPECT_EQ(DM().user->username, "NONE");
  EXPECT_TRUE(DM().LugaresFavoritos.empty());

  // With nothing stored, the start leads to the anonymous entry screen instead of the login
  // screen, and the new run's log has no LOGIN.
  ASSERT_TRUE(Restart());
  ASSERT_TRUE(WaitForView("NewLogin"));
  EXPECT_TRUE(Requests("LOGIN").empty());
}

TEST_F(LoginScreenTest, ThePasswordIsShownMaskedAndKeptNowhereInClear) {
  ASSERT_TRUE(OpenLoginScreen());
  ASSERT_TRUE(RegisterAccount(kMail, kPassword));
  // The script stops short of the SignIn tap, so the typed password is still in its field when the
  // draw list is collected.
  EXPECT_EQ(Script("type Canvas/Login/Username " + std::string(kMail) + "\n" +
                   "type Canvas/Login/Password " + kPassword),
            "");
  bool drawn = false;
  for (const engine::DrawItem& item : engine::CollectDrawList(shell->world())) {
    if (item.kind != engine::DrawItem::Kind::kInputField) continue;
    // The cast relies on the kind check above, which leaves only input fields.
    const auto* field = static_cast<const engine::InputField*>(item.widget);
    EXPECT_EQ(field->DisplayText().find(kPassword), std::string::npos);
    drawn = drawn || field->text() == kPassword;
  }
  // Without this the loop would also pass if no password field had been drawn at all. It demands
  // that one drawn field really holds the password, whose displayed text was checked above.
  EXPECT_TRUE(drawn);
  EXPECT_EQ(Script("tap Canvas/Login/SignIn"), "");
  ASSERT_TRUE(WaitForView("MenuPrincipal"));
  // The log and the files are searched only after the sign-in has succeeded, so that they cover
  // the request, its reply and the stored sign-in too.
  for (const auto& line : shell->log().lines())
    EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
  EXPECT_EQ(FilesHolding(kPassword), std::vector<std::string>{});
}

TEST_F(LoginScreenTest, RefusedAndIncompleteSignInsShowTheIncorrectAlert) {
  ASSERT_TRUE(OpenLoginScreen());
  ASSERT_TRUE(RegisterAccount(kMail, kPassword));
  // The rows share one run, so the request counts add up: the two incomplete rows are refused on
  // the phone and leave 0, the wrong password makes it 1 and the unknown mail 2. A row added or
  // moved changes the counts of the rows after it.
  const struct {
    const char* name;
    std::string mail, password;
    std::size_t requests;  // LOGIN requests sent by then
  } cases[] = {
      {"empty mail", "", "whatever", 0},
      {"empty password", kMail, "", 0},
      {"wrong password", kMail, "otra-clave", 1},
      {"unknown mail", "nadie@example.com", kPassword, 2},
  };
  for (const auto& c : cases) {
    // Each row shows the same alert text, so LastAlert alone could be satisfied by the row before.
    // Waiting for the number of alerts to grow ties the check to this tap.
    const std::size_t shown = Alerts().shown().size();
    std::string script;
    for (const char* field : {"Username", "Password"}) {
      auto* input = Find(std::string("Canvas/Login/") + field)->GetComponent<engine::InputField>();
      // Empties what the row before typed. Otherwise the "empty password" row would still hold
      // "whatever" and send a request where 0 are expected.
      input->SetText("");
    }
    if (!c.mail.empty()) script += "type Canvas/Login/Username " + c.mail + "\n";
    if (!c.password.empty()) script += "type Canvas/Login/Password " + c.password + "\n";
    EXPECT_EQ(Script(script + "tap Canvas/Login/SignIn"), "") << c.name;
    ASSERT_TRUE(RunUntil([&] { return Alerts().shown().size() > shown; })) << c.name;
    EXPECT_EQ(LastAlert(), "Error: The username or password are incorrect.") << c.name;
    EXPECT_EQ(Requests("LOGIN").size(), c.requests) << c.name;
    EXPECT_TRUE(Shown("Login")) << c.name;
    // Closes the alert so that the next row starts from a free screen.
    EXPECT_EQ(Script("alert-ok"), "");
  }
  EXPECT_EQ(Stored().kind, backend::SignInKind::NONE);
}

TEST_F(LoginScreenTest, WithoutNetworkASignInSendsNothingAndShowsNothing) {
  ASSERT_TRUE(OpenLoginScreen());
  ASSERT_TRUE(RegisterAccount(kMail, kPassword));
  // The network goes only now, because the registration above needs the backend.
  shell->phone().device.reachability = platform::Reachability::NotReachable;
  EXPECT_EQ(SignIn(kMail, kPassword), "");
  // Nothing is expected to happen, so there is no event to wait for; 30 frames give a request or
  // an alert the time to appear if one were coming.
  RunFrames(30);
  EXPECT_TRUE(Shown("Login"));
  EXPECT_TRUE(Requests("LOGIN").empty());
  EXPECT_FALSE(Alerts().is_showing());
  EXPECT_EQ(Stored().kind, backend::SignInKind::NONE);
  // The visitor presses again once the phone is back online.
  shell->phone().device.reachability = platform::Reachability::LocalNetwork;
  // Only the tap is repeated: the mail and password typed while offline must still be in their
  // fields.
  EXPECT_EQ(Script("tap Canvas/Login/SignIn"), "");
  EXPECT_TRUE(WaitForView("MenuPrincipal"));
}

TEST_F(LoginScreenTest, TheIncorrectAlertIsInSpanishUnderSpanish) {
  options.lang = "es";
  ASSERT_TRUE(OpenLoginScreen());
  // Nothing has been typed, so the alert comes from the check for empty fields. It needs no reply
  // from the backend and can be read right after the tap.
  EXPECT_EQ(Script("tap Canvas/Login/SignIn"), "");
  EXPECT_EQ(LastAlert(), "Error: El usuario o contraseña son incorrectos.");
  EXPECT_EQ(Find("Canvas/Login/SignIn/Label")->GetComponent<engine::Text>()->text, "LOGEARSE");
}

TEST_F(LoginScreenTest, FacebookSignsInThroughTheSdkAndAgainAtTheNextStart) {
  options.simulate_facebook = true;
  ASSERT_TRUE(OpenLoginScreen());
  // A fatal check, because the pointer is dereferenced from here on.
  ASSERT_NE(runtime->simulated_facebook(), nullptr);
  platform::FacebookLoginScript script;
  script.user_id = "10150000000000042";
  runtime->simulated_facebook()->set_next_login(script);
  EXPECT_EQ(Script("tap Canvas/Login/Facebook"), "");
  ASSERT_TRUE(WaitForView("MenuPrincipal"));
  const auto first = Requests("LOGINFB");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(runtime->simulated_facebook()->login_requests().size(), 1u);
  EXPECT_EQ(Stored().kind, backend::SignInKind::FACEBOOK);
  EXPECT_EQ(Stored().username, script.user_id);
  const int id = DM().user->id;

  // A new run without an SDK session: the login screen waits for the visitor's tap.
  ASSERT_TRUE(Restart());
  // The provider is fetched from the runtime again and given its script again after the restart.
  // Its list of login requests starts empty in the new run, which the checks below count on.
  runtime->simulated_facebook()->set_next_login(script);
  ASSERT_TRUE(WaitForView("Login"));
  // Long enough for a prompt or a LOGINFB sent without a tap to show up before their absence is
  // checked.
  RunSeconds(1.5);
  EXPECT_TRUE(Shown("Login"));
  EXPECT_TRUE(runtime->simulated_facebook()->login_requests().empty())
      << "the prompt opened untapped";
  EXPECT_TRUE(Requests("LOGINFB").empty());
  EXPECT_EQ(Script("tap Canvas/Login/Facebook"), "");
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  EXPECT_EQ(runtime->simulated_facebook()->login_requests().size(), 1u);
  EXPECT_EQ(Requests("LOGINFB").size(), 1u);
  // The stored user name is a Facebook id here and must not be sent as a mail sign-in.
  EXPECT_TRUE(Requests("LOGIN").empty());
  EXPECT_EQ(DM().user->id, id);

  // With a session the SDK vouches for the visitor: LOGINFB goes at once, with no prompt.
  ASSERT_TRUE(Restart());
  platform::FacebookAccessToken token;
  token.user_id = script.user_id;
  // The session has to be in place before the first frames run, since the login screen acts on it
  // by itself.
  runtime->simulated_facebook()->SignInBeforehand(token);
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  EXPECT_TRUE(runtime->simulated_facebook()->login_requests().empty());
  EXPECT_EQ(Requests("LOGINFB").size(), 1u);
  EXPECT_EQ(DM().user->id, id);
}

// The program as shipped has no Facebook provider: a tap says so in the visitor's language and
// no made-up account reaches the backend.
class NoFacebookProviderTest : public LoginScreenTest,
                               public testing::WithParamInterface<const char*> {};

TEST_P(NoFacebookProviderTest, TheButtonSaysSoAndSendsNothing) {
  const std::string lang = GetParam();
  options.lang = lang;
  ASSERT_TRUE(OpenLoginScreen());
  RunSeconds(1.5);
  EXPECT_EQ(runtime->simulated_facebook(), nullptr);
  EXPECT_FALSE(runtime->facebook().Available());
  const std::size_t alerts = Alerts().shown().size();
  EXPECT_EQ(Script("tap Canvas/Login/Facebook"), "");
  RunSeconds(1.0);
  // The expected alert comes from the backend's own function, so the test checks the choice of
  // language and not the wording. Any language but "es" counts as English here, so a further value
  // in the suite needs its own case.
  const platform::Alert expected = backend::FacebookUnavailableAlert(
      lang == "es" ? localization::LENGUAJE::SPANISH : localization::LENGUAJE::ENGLISH);
  ASSERT_EQ(Alerts().shown().size(), alerts + 1);
  EXPECT_EQ(LastAlert(), expected.title + ": " + expected.text);
  EXPECT_TRUE(Shown("Login"));
  EXPECT_TRUE(Requests("LOGINFB").empty());
  EXPECT_TRUE(Requests("LOGIN").empty());
  EXPECT_EQ(Stored().kind, backend::SignInKind::NONE);
}

// The language code becomes the end of the test's name, so each value must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, NoFacebookProviderTest, testing::Values("en", "es"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(LoginScreenTest, GoogleAndAppleDoNothing) {
  ASSERT_TRUE(OpenLoginScreen());
  // Both counts are taken just before the taps and must not move: neither button may send a
  // request or even write a log line.
  const std::size_t requests = backend().RequestLog().size();
  const std::size_t lines = shell->log().lines().size();
  EXPECT_EQ(Script("tap Canvas/Login/Google\ntap Canvas/Login/Apple"), "");
  RunFrames(10);
  EXPECT_TRUE(Shown("Login"));
  EXPECT_EQ(backend().RequestLog().size(), requests);
  EXPECT_EQ(shell->log().lines().size(), lines);
}

TEST_F(LoginScreenTest, LinksOpenCreateAccountForgottenPasswordAndMaps) {
  ASSERT_TRUE(OpenLoginScreen());
  // The flag must start out false, or the check after the Maps tap would prove nothing.
  EXPECT_FALSE(DM().returnToLogin);
  EXPECT_EQ(Script("tap Canvas/Login/Register\nexpect-view Register\n"
                   "tap Canvas/Register/Back\nexpect-view Login\n"
                   "tap Canvas/Login/RecoverPassword\nexpect-view RecoverPassword\n"
                   "tap Canvas/RecoverPassword/Back\nexpect-view Login\n"
                   "tap Canvas/Login/Maps"),
            "");
  EXPECT_TRUE(DM().returnToLogin);
  EXPECT_TRUE(LogHas("GoToMaps"));
  // Each showing asks for the destinations again and clears the maps flag.
  Send("GoToLogin");
  ASSERT_TRUE(WaitForView("Login"));
  EXPECT_FALSE(DM().returnToLogin);
  // Entry screen, then each of the four showings of the login screen.
  EXPECT_TRUE(RunUntil([&] { return Requests("GETSTATES").size() == 5; }));
}

TEST_F(LoginScreenTest, TheLegalScreenOpensItsFivePages) {
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  Send("GoToLegales");
  ASSERT_TRUE(WaitForView("Legales"));
  EXPECT_EQ(Script("tap Canvas/Legales/Panel/Advertise\ntap Canvas/Legales/Panel/Terms\n"
                   "tap Canvas/Legales/Panel/Privacy\ntap Canvas/Legales/Panel/Facebook\n"
                   "tap Canvas/Legales/Panel/Instagram"),
            "");
  const core::AppSettings& s = runtime->settings();
  // The comparison includes the order, so this list has to follow the order of the taps. The
  // addresses come from the settings, which may change without touching the test.
  EXPECT_EQ(shell->phone().device.links.opened(),
            (std::vector<std::string>{s.legal_advertise_url, s.legal_terms_url, s.legal_privacy_url,
                                      s.legal_facebook_url, s.legal_instagram_url}));
  EXPECT_TRUE(Shown("Legales"));
}

// Facebook with the visitor's own account: the login screen shows the provider's code and its
// address while the sign-in waits, and leaving the screen gives the sign-in up.
class DeviceLoginScreenTest : public LoginScreenTest {
 protected:
  // Starts a second dev server that plays Facebook, apart from the app's backend. Being in the
  // constructor, it fills in the settings before a test body starts the app.
  DeviceLoginScreenTest() {
    devserver::Settings s;
    s.hashing = devserver::PasswordHashing::FastForTests();
    // The app asks again at the provider's interval, so 0.05 s keeps the tests short.
    s.facebook_interval_s = 0.05;
    provider = std::make_unique<devserver::Server>(s);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that a
    // constructor does not allow.
    EXPECT_TRUE(provider->Start().ok());
    options.settings.push_back("facebook_app_id=123456");
    options.settings.push_back("facebook_client_token=client-token");
    options.settings.push_back("facebook_graph_url=" + provider->base_url() + "facebook");
  }
  // The panel must exist in the layout even while hidden: Find's result is dereferenced at once,
  // and only the object's active flag is read.
  bool PanelShown() { return Find("Canvas/Login/FacebookCode")->active_self(); }
  std::string TextAt(const std::string& path) {
    return Find(path)->GetComponent<engine::Text>()->text;
  }
  // The provider is polled by the clock, not by engine time: frames at the wall clock's pace.
  bool RunUntilByClock(const std::function<bool()>& done) {
    // Alternates short stretches of frames with 5 ms sleeps for up to 10 s of real time. Without
    // the sleeps engine time would run ahead of the clock and the wait could end before a poll was
    // due. False means the time ran out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (RunUntil(done, 0.02)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::unique_ptr<devserver::Server> provider;
};

TEST_F(DeviceLoginScreenTest, TheCodeIsShownUntilTheVisitorApproves) {
  options.lang = "es";
  ASSERT_TRUE(OpenLoginScreen());
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Script("tap Canvas/Login/Facebook"), "");
  ASSERT_TRUE(RunUntilByClock([&] { return PanelShown(); }));
  const auto pending = provider->PendingFacebookCodes();
  // Fatal, because the first entry is read below; it also shows that one tap asked for one code.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(TextAt("Canvas/Login/FacebookCode/Code"), pending[0].user_code);
  EXPECT_EQ(TextAt("Canvas/Login/FacebookCode/Message"),
            "Para entrar con Facebook, escribe este código en " + pending[0].verification_uri);
  EXPECT_TRUE(Requests("LOGINFB").empty());
  // The account is approved with an empty first field, so the test does not fix the user id
  // itself; the last check compares the stored name with the id in the app's access token.
  ASSERT_TRUE(provider->ApproveFacebookCode(pending[0].user_code, {"", "Ana", ""}));
  ASSERT_TRUE(RunUntilByClock([&] { return Shown("MenuPrincipal"); }));
  EXPECT_EQ(Requests("LOGINFB").size(), 1u);
  EXPECT_EQ(Stored().kind, backend::SignInKind::FACEBOOK);
  EXPECT_EQ(Stored().username, runtime->facebook().CurrentAccessToken().user_id);
}

TEST_F(DeviceLoginScreenTest, LeavingTheScreenGivesTheSignInUp) {
  ASSERT_TRUE(OpenLoginScreen());
  EXPECT_EQ(Script("tap Canvas/Login/Facebook"), "");
  ASSERT_TRUE(RunUntilByClock([&] { return PanelShown(); }));
  // Searching backwards from position 0 can only match at the start, so this is a test for the
  // prefix. The rest of the message is left out.
  EXPECT_EQ(TextAt("Canvas/Login/FacebookCode/Message").rfind("To sign in with Facebook", 0), 0u);
  EXPECT_EQ(Script("back"), "");
  ASSERT_TRUE(RunUntil([&] { return !Shown("Login"); }));
  // Gives a poll that was already on its way time to end, so that the request count taken below is
  // a steady starting point.
  RunSeconds(0.2);
  EXPECT_EQ(runtime->facebook().DevicePrompt(), nullptr);
  const std::size_t asked = provider->RequestLog().size();
  // The visitor approves too late: nothing polls for it, and nobody is signed in.
  provider->ApproveFacebookCode(provider->PendingFacebookCodes().at(0).user_code, {});
  // The sleeps add up to at least 10 × 30 ms = 300 ms, six of the provider's 50 ms intervals,
  // while the frames between them would let the app send a poll or handle its reply.
  for (int i = 0; i < 10; ++i) {  // well past the provider's interval, by the clock
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    RunSeconds(0.05);
  }
  // The approval above is a direct call on the server object and not a request, so an app that has
  // stopped polling leaves this count as it was.
  EXPECT_EQ(provider->RequestLog().size(), asked);
  EXPECT_FALSE(runtime->facebook().IsLoggedIn());
  EXPECT_TRUE(Requests("LOGINFB").empty());
}

}  // namespace
}  // namespace screens_test
