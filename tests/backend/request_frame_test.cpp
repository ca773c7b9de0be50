/*
 * Sends one request at a time through the client's request system and checks the form that goes
 * out, the outcome that comes back, the log lines and what is left in the store. Each test first
 * calls StartAndPassFirstSecond, since a request made in the client's first second is turned away;
 * the store, the request system, the log and the backend come from ClientTest. The Probe supplies
 * a request with observable actions. Failures are rows of one table, run by a single parameterized
 * test that sets up the fault, sends, and then makes the same store and state checks. The last
 * test covers the order and thread of the two reading steps.
 */
#include "backend/request_frame.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/backend/client_fixture.hpp"
#include "tests/backend/dropping_backend.hpp"

namespace backend_test {
namespace {

using backend::Operation;
using backend::Request;
using backend::RequestOutcome;

// A request that stores one destination when it succeeds, as the list requests do, and
// counts its failure action.
struct Probe {
  int failures = 0;
  bool refused = false;

  // The actions hold `this` and the reading holds `dm` as plain pointers, so the Probe and the
  // store must both outlive the request. Because the reading appends to allEstados, an empty list
  // afterwards shows that the reading did not run.
  Request Make(core::DataManager* dm, Operation operation = Operation::GetSubcategories) {
    Request r;
    r.operation = operation;
    // The order counts: the form test expects these three, in this order, between ACTION and
    // LENGUAGE.
    r.fields = {{"CATEGORY_ID", "7"}, {"CITY", "COZUMEL"}, {"CITYID", "-1"}};
    r.successLine = "Get subcategorias exitosamente";
    r.reading = [dm](const platform::JsonValue& reply) {
      auto estado = std::make_shared<core::Estado>();
      // A reply without a usable NAME still adds an entry, named "?", so a reading that ran by
      // mistake cannot go unnoticed in the list.
      estado->name = std::string(reply["NAME"].string().value_or("?"));
      dm->allEstados.push_back(estado);
    };
    r.failure = [this](const platform::JsonValue&) { ++failures; };
    r.refused = [this] { refused = true; };
    return r;
  }
};

class RequestFrameTest : public ClientTest {};

TEST_F(RequestFrameTest, FormIsActionThenOwnFieldsThenLenguageToBasePlusAction) {
  StartAndPassFirstSecond();
  Probe probe;
  auto outcome = SendAndWait(probe.Make(dm));
  ASSERT_EQ(outcome, RequestOutcome::Succeeded);
  auto sent = backend.received("GETSUBCATEGORIES");
  // Stops the test unless exactly one request arrived, as the checks below index sent[0].
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].names(),
            (std::vector<std::string>{"ACTION", "CATEGORY_ID", "CITY", "CITYID", "LENGUAGE"}));
  EXPECT_EQ(sent[0].form.front().value, "GETSUBCATEGORIES");
  EXPECT_EQ(sent[0].form[1].value, "7");
  // The test sets no language itself, so this also relies on the fixture's start leaving English
  // as the current one.
  EXPECT_EQ(sent[0].form.back().value, "ENGLISH");
  // The action follows the base address with nothing put between them.
  EXPECT_TRUE(t.log.Contains(backend.base_url() + "GETSUBCATEGORIES"));
}

TEST_F(RequestFrameTest, LenguageNamesTheCurrentLanguage) {
  struct Case {
    const char* name;
    localization::LENGUAJE language;
    const char* sent;
  } cases[] = {{"Spanish", localization::LENGUAJE::SPANISH, "SPANISH"},
               {"English", localization::LENGUAJE::ENGLISH, "ENGLISH"},
               {"not yet chosen", localization::LENGUAJE::NONE, "NONE"}};
  StartAndPassFirstSecond();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed between sends with no restart, so the field has to be taken from the language
    // manager anew for each request.
    lm->currentLenguage = c.language;
    ASSERT_EQ(SendAndWait(Bare(Operation::GetStates)), RequestOutcome::Succeeded);
    // Requests pile up at the backend over the loop, so the newest one, at the back, is this
    // row's.
    EXPECT_EQ(backend.received("GETSTATES").back().form.back().value, c.sent);
  }
}

TEST_F(RequestFrameTest, SuccessLogsItsLineAndReads) {
  StartAndPassFirstSecond();
  // STATUS is written 0.0 to show that the number's value decides, not its spelling; the failure
  // table has the counterpart with 1.0.
  backend.SetReply({200, R"({"STATUS": 0.0, "NAME": "TULUM"})"});
  Probe probe;
  ASSERT_EQ(SendAndWait(probe.Make(dm)), RequestOutcome::Succeeded);
  ASSERT_EQ(dm->allEstados.size(), 1u);
  EXPECT_EQ(dm->allEstados[0]->name, "TULUM");
  EXPECT_TRUE(t.log.Contains("Get subcategorias exitosamente"));
  EXPECT_TRUE(rs->statusComplete);
}

// A reply past the cap fails as the network does, with a line written even for a request whose row
// logs no transport error (the banners), so a reply that never ends is seen in the log.
TEST_F(RequestFrameTest, AReplyLargerThanTheCapFailsWithALogLine) {
  StartAndPassFirstSecond();
  std::string huge = R"({"STATUS": 0, "PAD": ")";
  // The padding alone is as long as the cap, so the opening text and the closing quote and brace
  // take the body past it. Read whole, it would be valid JSON with STATUS 0, so only its size can
  // make it fail.
  huge.append(platform::kBackendReplyCap, 'x');
  // A type the test server does not compress by itself, so the bytes come at once.
  backend.SetReply({200, huge + "\"}", "application/octet-stream"});
  // Shared with the callback, so that a finish arriving after the wait has given up still writes
  // to live memory.
  auto outcome = std::make_shared<std::optional<RequestOutcome>>();
  backend::Request request = Bare(backend::Operation::GetPublicidad);
  request.finished = [outcome](RequestOutcome o) { *outcome = o; };
  rs->Send(std::move(request));
  // Engine time runs slowly here, so the time-out cannot end the exchange before the cap does.
  RunUntil([&] { return outcome->has_value(); }, 0.0005, 20000);
  // Sent, and a reply came, but none that can be read.
  EXPECT_EQ(*outcome, RequestOutcome::Unanswered);
  EXPECT_TRUE(t.log.Contains(backend.base_url() + "GETPUBLICIDAD: the reply is larger than " +
                             std::to_string(platform::kBackendReplyCap) + " bytes; not read"));
  EXPECT_TRUE(rs->statusComplete);
}

// How the test makes the request fail.
enum class Setup { Reply, NoNetwork, FirstSecond, NothingListening, Hold, EmptyField, Dropped };

// One way to fail and what must be seen afterwards. The reply is used only with Setup::Reply; the
// other setups ignore it.
struct FailureCase {
  const char* name;
  Setup setup;
  FakeReply reply;
  // Compared only where the request was really tried. For NoNetwork and FirstSecond the test
  // expects no outcome to be delivered at all.
  RequestOutcome outcome;
  // A line the failure writes; empty: the frame writes none at all; null: the transport's own
  // error text, whatever its wording.
  const char* log_line;
  // Counted at the fixture's own backend. A request sent to the closed port or to the dropping
  // backend is therefore false here, even though the latter reads it whole.
  bool reaches_backend;
  int failures = 0;  // runs of the failure action
};

// GoogleTest finds this through the parameter's namespace and prints the row's name in messages;
// without it a row would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameFailureTest : public ClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FrameFailureTest, LeavesTheStoreAsItWasAndLogs) {
  const FailureCase& c = GetParam();
  StartAndPassFirstSecond();
  // The start has sent requests of its own, so only the growth past this count belongs to the
  // request under test.
  const std::size_t version_checks = backend.received().size();
  Probe probe;
  Request request = probe.Make(dm);
  double frame_seconds = 0.02;
  // Declared outside the switch because it must still be listening when the request is sent
  // further down.
  DroppingBackend dropping;
  switch (c.setup) {
    case Setup::Reply:
      backend.SetReply(c.reply);
      break;
    case Setup::NoNetwork:
      t.device.reachability = platform::Reachability::NotReachable;
      break;
    case Setup::FirstSecond:
      // Puts the client back inside the first second that the fixture had just passed.
      rs->timer = 0.5f;
      break;
    // The braces keep `closed` local to this case; without them the later case labels would jump
    // over its initialization, which C++ forbids.
    case Setup::NothingListening: {
      // A port that was just free: the connection is refused.
      platform_test::LoopbackServer<> closed;
      int port = closed.Start();
      closed.Stop();
      rs->baseURL = "http://127.0.0.1:" + std::to_string(port) + "/api/auth/";
      break;
    }
    case Setup::Hold:
      backend.SetReply({200, R"({"STATUS": 0})", "application/json", true});
      // Half a second of engine time per frame takes the wait past the 10 second limit in a little
      // over 20 frames; at 0.02 it would need more than 500.
      frame_seconds = 0.5;
      break;
    case Setup::EmptyField:
      // One empty value is enough to end the whole request as a network error before it reaches
      // the backend.
      request.fields.push_back({"QUERY", ""});
      break;
    case Setup::Dropped:
      // Read whole, as a backend that acted on it would, then closed without a reply.
      dropping.Drop("GETSUBCATEGORIES");
      // Changed only after the start, so the start's own requests still went to the fixture's
      // backend.
      rs->baseURL = dropping.base_url();
      break;
  }
  const bool guarded = c.setup == Setup::NoNetwork || c.setup == Setup::FirstSecond;

  std::optional<RequestOutcome> outcome = SendAndWait(std::move(request), frame_seconds);

  if (guarded) {
    EXPECT_FALSE(outcome.has_value());  // nothing was sent, so nothing finished
    EXPECT_TRUE(probe.refused);
  } else {
    // An empty optional equals no outcome, so a request that never finished fails here too; the
    // message checks for a value before reading it.
    EXPECT_EQ(outcome, c.outcome) << (outcome ? backend::OutcomeName(*outcome) : "none");
  }
  EXPECT_TRUE(dm->allEstados.empty());
  EXPECT_EQ(probe.failures, c.failures);
  // Holds for refused requests as well as failed ones: whichever way a request ends,
  // statusComplete is true and query is 0 again.
  EXPECT_TRUE(rs->statusComplete);
  EXPECT_EQ(rs->query, 0);
  EXPECT_FALSE(t.log.Contains("Get subcategorias exitosamente"));
  EXPECT_EQ(backend.received().size() - version_checks, c.reaches_backend ? 1u : 0u);
  // The null test has to come first, because the next branch builds a std::string from the
  // pointer, which is undefined for null.
  if (c.log_line == nullptr) {
    bool error_line = false;
    for (const auto& line : t.log.lines())
      error_line |= line.level == platform::LogLevel::Error && !line.text.empty();
    EXPECT_TRUE(error_line);
  } else if (std::string(c.log_line).empty()) {
    // The whole log must be empty, so a line left over from the start would fail the row too.
    EXPECT_TRUE(t.log.texts().empty());
  } else {
    EXPECT_TRUE(t.log.Contains(c.log_line)) << c.log_line;
  }
}

// Only a numeric STATUS of 1 runs the failure action, which is why just those two rows end in a 1.
// "0", "1", true, 2, a missing member and a lower-case name all end as NoStatus, with the reply
// itself in the log. The HTTP status is judged before the body: 500 with STATUS 0 is still
// HttpError.
const FailureCase kFailures[] = {
    {"NoNetwork",
     Setup::NoNetwork,
     {},
     RequestOutcome::Refused,
     "Error de conexión, tu celular no está conectado a internet",
     false},
    {"FirstSecondSilently", Setup::FirstSecond, {}, RequestOutcome::Refused, "", false},
    {"TimeOut",
     Setup::Hold,
     {},
     RequestOutcome::TimedOut,
     "the exchange took more than 10 seconds",
     true},
    {"HttpErrorWithStatusZero",
     Setup::Reply,
     {500, R"({"STATUS": 0, "NAME": "X"})"},
     RequestOutcome::HttpError,
     "HTTP status 500",
     true},
    {"NotFound",
     Setup::Reply,
     {404, "missing"},
     RequestOutcome::HttpError,
     "HTTP status 404",
     true},
    {"ConnectionRefused",
     Setup::NothingListening,
     {},
     RequestOutcome::NetworkError,
     nullptr,
     false},
    {"EmptyFieldIsNotSent", Setup::EmptyField, {}, RequestOutcome::NetworkError, nullptr, false},
    {"DroppedAfterSendingIsUnanswered",
     Setup::Dropped,
     {},
     RequestOutcome::Unanswered,
     nullptr,
     false},
    {"StatusOne",
     Setup::Reply,
     {200, R"({"STATUS": 1, "ErrorMessage": "x"})"},
     RequestOutcome::Failed,
     "x",
     true,
     1},
    {"StatusOnePointZero",
     Setup::Reply,
     {200, R"({"STATUS": 1.0, "ErrorMessage": "y"})"},
     RequestOutcome::Failed,
     "y",
     true,
     1},
    {"StatusAsStringZero",
     Setup::Reply,
     {200, R"({"STATUS": "0", "NAME": "X"})"},
     RequestOutcome::NoStatus,
     R"({"STATUS": "0", "NAME": "X"})",
     true},
    {"StatusAsStringOne",
     Setup::Reply,
     {200, R"({"STATUS": "1", "ErrorMessage": "z"})"},
     RequestOutcome::NoStatus,
     R"({"STATUS": "1", "ErrorMessage": "z"})",
     true},
    {"StatusTrue",
     Setup::Reply,
     {200, R"({"STATUS": true})"},
     RequestOutcome::NoStatus,
     R"({"STATUS": true})",
     true},
    {"StatusTwo",
     Setup::Reply,
     {200, R"({"STATUS": 2})"},
     RequestOutcome::NoStatus,
     R"({"STATUS": 2})",
     true},
    {"StatusMissing",
     Setup::Reply,
     {200, R"({"NAME": "X"})"},
     RequestOutcome::NoStatus,
     R"({"NAME": "X"})",
     true},
    {"StatusInLowerCase",
     Setup::Reply,
     {200, R"({"status": 0})"},
     RequestOutcome::NoStatus,
     R"({"status": 0})",
     true},
    {"NotJson",
     Setup::Reply,
     {200, "STATUS=0"},
     RequestOutcome::Unreadable,
     "the reply is not JSON",
     true},
    {"EmptyBody",
     Setup::Reply,
     {200, ""},
     RequestOutcome::Unreadable,
     "the reply is not JSON",
     true},
    {"HtmlPage",
     Setup::Reply,
     {200, "<html><body>Bad gateway</body></html>", "text/html"},
     RequestOutcome::Unreadable,
     "the reply is not JSON",
     true},
    {"TruncatedJson",
     Setup::Reply,
     {200, R"({"STATUS": 0, "NAME": )"},
     RequestOutcome::Unreadable,
     "the reply is not JSON",
     true},
    {"ArrayRoot",
     Setup::Reply,
     {200, R"([{"STATUS": 0}])"},
     RequestOutcome::Unreadable,
     "the reply is not a JSON object",
     true},
    {"BareNumber",
     Setup::Reply,
     {200, "0"},
     RequestOutcome::Unreadable,
     "the reply is not a JSON object",
     true},
};

// GoogleTest allows only letters, digits and underscores in these names, and each must be unique,
// so a new row's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, FrameFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The reading thread's step: it runs off the UI thread before `reading`, only on "STATUS" 0,
// and a failure there stops the request as a failure of `reading` would.
TEST_F(RequestFrameTest, OffThreadReadingRunsBeforeTheReadingAndOnlyOnSuccess) {
  StartAndPassFirstSecond();
  struct Case {
    const char* name;
    const char* body;
    bool throws;
    std::vector<std::string> expected;  // what ran, in order
    // Empty when the request stops without delivering an outcome, as it does when the off-thread
    // step throws.
    std::optional<RequestOutcome> outcome;
  };
  const Case cases[] = {
      {"Success",
       R"({"STATUS": 0, "NAME": "Tulum"})",
       false,
       {"apply:Tulum"},
       RequestOutcome::Succeeded},
      {"Failure",
       R"({"STATUS": 1, "ErrorMessage": "no"})",
       false,
       {"failure"},
       RequestOutcome::Failed},
      {"NoStatus", R"({"NAME": "Tulum"})", false, {}, RequestOutcome::NoStatus},
      {"NotJson", "<html></html>", false, {}, RequestOutcome::Unreadable},
      {"OffThreadThrows", R"({"STATUS": 0, "NAME": "Tulum"})", true, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.SetReply({200, c.body});
    t.log.Clear();
    std::vector<std::string> ran;
    // Carries the name from the reading thread to the reading on the UI thread. It has no lock, so
    // it depends on the first step having ended before the second begins.
    auto read = std::make_shared<std::string>();
    // A default thread id stands for no thread, so it keeps meaning "the step did not run" until
    // the step writes its own.
    auto off_thread = std::make_shared<std::thread::id>();
    Request r;
    r.operation = Operation::GetSubcategories;
    r.readingOffThread = [read, off_thread, throws = c.throws](const platform::JsonValue& reply) {
      *off_thread = std::this_thread::get_id();
      if (throws) throw std::runtime_error("unreadable member");
      *read = std::string(reply["NAME"].string().value_or("?"));
    };
    // What the step read is there when the reading applies it.
    r.reading = [&ran, read](const platform::JsonValue&) { ran.push_back("apply:" + *read); };
    r.failure = [&ran](const platform::JsonValue&) { ran.push_back("failure"); };
    const std::thread::id ui = std::this_thread::get_id();
    const auto outcome = SendAndWait(std::move(r));
    if (!c.outcome) {
      // With no outcome to wait for, the task count reaching 0 shows that the stop has been dealt
      // with, so the checks below do not run too early.
      ASSERT_TRUE(RunUntil([&] { return rs->task_count() == 0; }));
    }
    EXPECT_EQ(ran, c.expected);
    EXPECT_EQ(outcome, c.outcome);
    // Skipped for the rows where the step did not run, such as a STATUS of 1 or a reply that is
    // not JSON.
    if (*off_thread != std::thread::id()) {
      EXPECT_NE(*off_thread, ui);
    }
    if (c.throws) {
      EXPECT_TRUE(t.log.Contains("task stopped: unreadable member")) << "as a reading's failure";
    }
    EXPECT_TRUE(rs->statusComplete) << "the clean-up ran";
  }
}

}  // namespace
}  // namespace backend_test
