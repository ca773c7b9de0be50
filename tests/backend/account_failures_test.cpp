// Every way an account request can fail leaves the visitor, the stored sign-in and the screens
// as they were; only LOGIN's refusal shows an alert, and only REGISTER's message line shows.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/widgets/text.hpp"
#include "tests/backend/account_fixture.hpp"

namespace backend_test {
namespace {

using backend::SignInKind;
using devserver::FaultKind;

// The members are public because the lambdas in kRequests are not part of the class and reach them
// through a reference.
class AccountFailureTest : public AccountTest {
 public:
  AccountFailureTest() {
    engine::SceneObject& line = phone.world.CreateObject("DataCheck");
    // The text sits on the object given to Register, so a test can tell whether the line is shown
    // separately from what it says.
    text = &line.AddComponent<engine::Text>();
    dataCheck = &line;
  }
  engine::SceneObject* dataCheck = nullptr;
  engine::Text* text = nullptr;
};

struct RequestCase {
  const char* name;
  // The backend's name for the request, used both to inject a fault into it and to count its
  // arrivals.
  const char* action;
  // A plain function pointer is enough because the lambdas capture nothing and get the fixture as
  // an argument.
  void (*start)(AccountFailureTest&);
};

const RequestCase kRequests[] = {
    {"login", "LOGIN", [](AccountFailureTest& t) { t.rs->Login("ana@example.com", "clave-1"); }},
    {"new_login", "NEWREGISTERLOGIN",
     [](AccountFailureTest& t) { t.rs->NewLogin("-1", "-1", "-1"); }},
    {"login_facebook", "LOGINFB", [](AccountFailureTest& t) { t.rs->LoginFacebook("1015"); }},
    {"register", "REGISTER",
     [](AccountFailureTest& t) {
       t.rs->Register("ana@example.com", "clave-123", "Ana", "Ruiz", "984", t.dataCheck);
     }},
    {"recover_password", "RecoverPassword",
     [](AccountFailureTest& t) { t.rs->RecoverPassword("ana@example.com", "clave-123"); }},
};

struct FailureCase {
  const char* name;
  std::optional<FaultKind> fault;  // none: the device is offline or the first second is on
  bool first_second;
  const char* log_line;  // a line the failure writes, if any
  // True demands an error-level line in the log; false demands that there is none.
  bool transport_problem;
};

// Error level is for replies that are broken as such: a bad HTTP status, a body that is not JSON,
// a closed connection. A refusal that the backend states itself, or being offline, is logged at a
// lower level if at all.
const FailureCase kFailures[] = {
    {"offline", std::nullopt, false, "Error de conexión, tu celular no está conectado a internet",
     false},
    {"first_second", std::nullopt, true, nullptr, false},
    {"http_error", FaultKind::kHttpStatus, false, nullptr, true},
    {"failure_status", FaultKind::kFailureStatus, false, "injected failure", false},
    {"malformed_json", FaultKind::kMalformedJson, false, nullptr, true},
    {"html_page", FaultKind::kHtmlPage, false, nullptr, true},
    {"status_as_text", FaultKind::kStatusAsText, false, nullptr, false},
    {"connection_closed", FaultKind::kCloseConnection, false, nullptr, true},
};

bool HasErrorLine(const platform::Log& log) {
  for (const platform::LogLine& line : log.lines())
    if (line.level == platform::LogLevel::Error) return true;
  return false;
}

TEST_F(AccountFailureTest, FailuresChangeNothing) {
  // Written once, before the loops, so each of the 40 combinations of request and failure has to
  // leave it alone.
  ASSERT_TRUE(backend::WriteStoredSignIn(*storage, {SignInKind::MAIL, "kept@example.com", "k-1"}));
  for (const RequestCase& r : kRequests) {
    for (const FailureCase& f : kFailures) {
      SCOPED_TRACE(std::string(r.name) + "/" + f.name);
      // Clearing the request log makes the count below cover this round only, and clearing the
      // faults keeps one round's fault out of the next.
      Backend().ClearRequestLog();
      Backend().ClearFaults();
      if (f.fault) Spoil(r.action, *f.fault);
      // The || binds tighter than the ?:, so the device is offline only when there is neither a
      // fault nor the first-second condition.
      phone.device.reachability = f.fault || f.first_second ? platform::Reachability::LocalNetwork
                                                            : platform::Reachability::NotReachable;
      // A request started while the timer is at 0 is dropped by the first-second guard; 1 lets it
      // through.
      rs->timer = f.first_second ? 0.0f : 1.0f;
      *dm->user = core::User{77, "before", "before-pass"};
      // A REGISTER round can leave the line visible with new text, so both are put back before
      // each start.
      dataCheck->SetActive(false);
      text->text = "authored";
      phone.log.Clear();
      // The alerts are not cleared between rounds, so the check below compares against this count.
      const std::size_t alerts = phone.alerts.shown().size();

      r.start(*this);
      ASSERT_TRUE(Settle());

      const bool sent = f.fault.has_value();
      // Offline and first-second requests must not reach the backend. The others must arrive
      // exactly once, which also rules out a silent retry.
      EXPECT_EQ(Received(r.action).size(), sent ? 1u : 0u);
      EXPECT_EQ(dm->user->id, 77);
      EXPECT_EQ(dm->user->username, "before");
      EXPECT_EQ(dm->user->password, "before-pass");
      EXPECT_EQ(rs->signInKind, SignInKind::NONE);
      EXPECT_EQ(Stored().username, "kept@example.com");
      EXPECT_EQ(Stored().password, "k-1");
      EXPECT_EQ(Showing(), "Entry");
      EXPECT_TRUE(rs->statusComplete);

      // The std::string makes this compare characters rather than pointers. An empty fault never
      // equals a kind, so the rounds that send nothing come out false.
      const bool refused_login =
          r.action == std::string("LOGIN") && f.fault == FaultKind::kFailureStatus;
      EXPECT_EQ(phone.alerts.shown().size(), alerts + (refused_login ? 1 : 0));
      const bool is_register = r.action == std::string("REGISTER");
      // REGISTER shows its line after any request that was sent, but only a failure status brings
      // a text of its own. After html_page, for example, the line is visible and still reads
      // "authored".
      EXPECT_EQ(dataCheck->active_self(), is_register && sent);
      const bool failure_text = is_register && f.fault == FaultKind::kFailureStatus;
      EXPECT_EQ(text->text, failure_text ? "injected failure" : "authored");

      if (f.log_line) {
        EXPECT_TRUE(phone.log.Contains(f.log_line));
      }
      // Checked in both directions: a broken reply must leave an error line, and an ordinary
      // refusal must not.
      EXPECT_EQ(HasErrorLine(phone.log), f.transport_problem);
      // Dropped silently: only the anonymous sign-in's own line comes before the guard.
      const bool anonymous = r.action == std::string("NEWREGISTERLOGIN");
      if (f.first_second) {
        EXPECT_EQ(phone.log.lines().size(), anonymous ? 1u : 0u);
      }
    }
  }
}

}  // namespace
}  // namespace backend_test
