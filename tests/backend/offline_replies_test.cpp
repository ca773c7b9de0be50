// Kept replies through the request frame: every request against every way of not reaching the
// backend, with the setting on.

#include "backend/offline_replies.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/kept_replies.hpp"
#include "tests/backend/client_fixture.hpp"

namespace backend_test {
namespace {

using backend::Operation;
using backend::Request;
using backend::RequestOutcome;

// SetUp puts the device clock at this moment, so a reply kept during a test carries it. The log
// text "2026-12-24 14:05:00" and the `shown_from()` checks below all follow from this value.
constexpr platform::LocalDateTime kSaved{2026, 12, 24, 14, 5, 0};

// A new value needs a case in `Unreach`, an undo in `Reach` and a row in `kKinds`. `Run` treats
// NoNetwork apart from the rest because a request refused for it may never finish.
enum class Unreached { NoNetwork, TimeOut, HttpError, ConnectionRefused };

struct Kind {
  const char* name;
  Unreached how;
  RequestOutcome outcome;  // what the request would see without a kept reply
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

// Gives each test a store in the fixture's temporary directory, plus `read` and `refused`, where
// the call-backs of `Marked` leave their traces. The fixture owns the store and `t.platform` holds
// only a plain pointer to it. SetUp does not start the client: each test calls
// `StartAndPassFirstSecond` itself, so it can still change a setting before that.
class OfflineTest : public ClientTest {
 protected:
  void SetUp() override {
    auto opened = platform::KeptReplies::Open(platform::KeptReplies::PathIn(t.dir.path()));
    ASSERT_TRUE(opened.ok());
    kept = std::move(*opened);
    t.platform.kept_replies = kept.get();
    t.settings.offline_replies = true;
    t.device.clock.Set(kSaved);
  }

  // A request whose reading records the reply's "MARK".
  Request Marked(Operation operation, std::string field_value = "1") {
    Request r;
    r.operation = operation;
    // The field value is part of what a kept reply is found by: a reply kept for "1" does not
    // answer the same operation sent with "2".
    r.fields = {{"CATEGORY_ID", std::move(field_value)}};
    // Both call-backs write into the fixture, not into locals, because a request can be asked
    // again and read a second time, well after the function that sent it has returned.
    r.reading = [this](const platform::JsonValue& reply) {
      read.push_back(std::string(*reply["MARK"].string()));
    };
    r.refused = [this] { ++refused; };
    return r;
  }

  // Brings about one failure. `Reach` must follow before the next live request, and the caller
  // must have saved `rs->baseURL` beforehand, since the ConnectionRefused case overwrites it.
  void Unreach(Unreached how) {
    switch (how) {
      case Unreached::NoNetwork:
        t.device.reachability = platform::Reachability::NotReachable;
        break;
      case Unreached::TimeOut:
        backend.SetReply({200, R"({"STATUS": 0, "MARK": "late"})", "application/json", true});
        break;
      case Unreached::HttpError:
        // The body alone would pass as a success, so only the HTTP status makes this a failure.
        // Its mark matches no row name, which means a reading of this body in place of the kept
        // one would show up in `read`.
        backend.SetReply({500, R"({"STATUS": 0, "MARK": "error page"})"});
        break;
      case Unreached::ConnectionRefused: {
        // Starting and stopping a server yields a local port that was just free and now has no
        // listener, so a connection to it is refused at once instead of timing out.
        platform_test::LoopbackServer<> closed;
        const int port = closed.Start();
        closed.Stop();
        rs->baseURL = "http://127.0.0.1:" + std::to_string(port) + "/api/auth/";
        break;
      }
    }
  }
  // Undoes every kind of `Unreach` together, so the caller need not say which one was in force.
  // `base` is the address saved before the failure.
  void Reach(const std::string& base) {
    backend.Release();
    t.device.reachability = platform::Reachability::LocalNetwork;
    rs->baseURL = base;
    backend.SetReply({});
  }
  // Sends and frames until the request finished; a refused one finishes at once or never.
  std::optional<RequestOutcome> Run(Request r, Unreached how) {
    // Waiting suits only the kinds that do report an outcome. A request refused for lack of
    // network finishes inside `Send`, from a kept reply, or not at all, so that kind is sent once
    // and looked at straight away.
    if (how != Unreached::NoNetwork)
      return SendAndWait(std::move(r), how == Unreached::TimeOut ? 0.5 : 0.02);
    // Shared ownership matters here: the request may be remembered and its `finished` called again
    // after `Run` has returned, when a captured reference to a local would dangle.
    auto outcome = std::make_shared<std::optional<RequestOutcome>>();
    r.finished = [outcome](RequestOutcome o) { *outcome = o; };
    rs->Send(std::move(r));
    return *outcome;
  }

  std::unique_ptr<platform::KeptReplies> kept;
  std::vector<std::string> read;
  int refused = 0;
};

class OfflineKindTest : public OfflineTest, public ::testing::WithParamInterface<Kind> {};

// For each row of the frame table, a live reply is fetched first so that there is something to
// keep, then the backend is cut off and the same form is sent again. `KeepsReplies` decides which
// of the two results is expected.
TEST_P(OfflineKindTest, EveryRequestOfTheListGetsItsKeptReply) {
  const Kind& kind = GetParam();
  StartAndPassFirstSecond();
  const std::string base = rs->baseURL;
  for (const backend::FrameRow& row : backend::FrameTable()) {
    if (row.operation == Operation::VersionTest) continue;
    SCOPED_TRACE(std::string(row.name));
    const bool keeps = backend::KeepsReplies(row.operation);
    read.clear();
    // The row's own name is the mark, so a reply kept for one operation but handed to another
    // would fail the comparison of `read`.
    backend.SetReply({200, R"({"STATUS": 0, "MARK": ")" + std::string(row.name) + "\"}"});
    ASSERT_EQ(SendAndWait(Marked(row.operation)), RequestOutcome::Succeeded);
    kept->Flush();

    Unreach(kind.how);
    t.log.Clear();
    read.clear();
    // `refused` runs on over all rows and is never reset, so the check takes the difference: one
    // more without network, none for the other kinds.
    const int refused_before = refused;
    const std::optional<RequestOutcome> outcome = Run(Marked(row.operation), kind.how);
    // The refusal's own call-back runs, kept reply or not.
    EXPECT_EQ(refused - refused_before, kind.how == Unreached::NoNetwork ? 1 : 0);
    if (keeps) {
      // Read and delivered as if it had just arrived, after the failure's own lines.
      EXPECT_EQ(read, std::vector<std::string>{std::string(row.name)});
      EXPECT_EQ(outcome, RequestOutcome::Succeeded);
      // An assertion rather than an expectation, because `back()` on an empty vector in the next
      // check would be undefined.
      ASSERT_FALSE(t.log.texts().empty());
      EXPECT_EQ(t.log.texts().back(),
                "Kept reply from 2026-12-24 14:05:00 used for " + std::string(row.action));
      EXPECT_EQ(rs->offline.shown_from(), kSaved);
      // Another form of the same action has nothing kept.
      read.clear();
      // Only the field differs, "2" instead of "1". The outcome is ignored since it depends on the
      // kind of failure; what counts is that nothing was read.
      Run(Marked(row.operation, "2"), kind.how);
      EXPECT_TRUE(read.empty());
    } else {
      EXPECT_TRUE(read.empty());
      // A refusal runs `refused` but not `finished`, so the optional stays empty. The other kinds
      // report their own failure through `finished`.
      if (kind.how == Unreached::NoNetwork) {
        EXPECT_FALSE(outcome.has_value());
      } else {
        EXPECT_EQ(outcome, kind.outcome);
      }
    }
    // Holds for both branches: a request answered from its kept reply and one that failed must
    // equally leave nothing pending behind them.
    EXPECT_TRUE(rs->statusComplete);
    EXPECT_EQ(rs->query, 0);
    Reach(base);
  }
}

// Each row becomes its own test, with `name` as the suffix of the test's name, so names must be
// unique and made of letters, digits or underscores.
const Kind kKinds[] = {
    {"NoNetwork", Unreached::NoNetwork, RequestOutcome::Refused},
    {"TimeOut", Unreached::TimeOut, RequestOutcome::TimedOut},
    {"HttpError", Unreached::HttpError, RequestOutcome::HttpError},
    {"ConnectionRefused", Unreached::ConnectionRefused, RequestOutcome::NetworkError},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OfflineKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A good reply is kept first, so there is one that could wrongly be used. All three later bodies
// come with HTTP 200, which means the backend was reached: a status of 1, a status given as the
// text "0" and a page that is not JSON each keep their own failure.
TEST_F(OfflineTest, AReachableBackendsAnswersAreNeverReplaced) {
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "kept"})"});
  ASSERT_EQ(SendAndWait(Marked(Operation::GetCategories)), RequestOutcome::Succeeded);
  struct Case {
    const char* body;
    RequestOutcome outcome;
  } const cases[] = {
      {R"({"STATUS": 1, "ErrorMessage": "no"})", RequestOutcome::Failed},
      {R"({"STATUS": "0"})", RequestOutcome::NoStatus},
      {"<html>down for maintenance</html>", RequestOutcome::Unreadable},
  };
  for (const Case& c : cases) {
    backend.SetReply({200, c.body});
    read.clear();
    EXPECT_EQ(SendAndWait(Marked(Operation::GetCategories)), c.outcome) << c.body;
    EXPECT_TRUE(read.empty()) << c.body;
  }
  EXPECT_FALSE(t.log.Contains("Kept reply"));
  EXPECT_FALSE(rs->offline.shown_from());
}

// The form sent for the categories is the same each time and only the current language changes, so
// the language has to take part in finding a kept reply.
TEST_F(OfflineTest, TheLanguageAndSecretFieldsDecideWhatIsKept) {
  StartAndPassFirstSecond();
  lm->currentLenguage = localization::LENGUAJE::SPANISH;
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "es"})"});
  ASSERT_EQ(SendAndWait(Marked(Operation::GetCategories)), RequestOutcome::Succeeded);
  Request with_phone = Marked(Operation::GetCarrusel);
  with_phone.fields.push_back({"PHONE", "9841234567"});
  ASSERT_EQ(SendAndWait(std::move(with_phone)), RequestOutcome::Succeeded);
  kept->Flush();

  t.device.reachability = platform::Reachability::NotReachable;
  read.clear();
  lm->currentLenguage = localization::LENGUAJE::ENGLISH;
  SendAndWait(Marked(Operation::GetCategories));
  EXPECT_TRUE(read.empty()) << "a Spanish reply shown in English";
  lm->currentLenguage = localization::LENGUAJE::SPANISH;
  SendAndWait(Marked(Operation::GetCategories));
  EXPECT_EQ(read, std::vector<std::string>{"es"});
  read.clear();
  // The form repeats the earlier one exactly, PHONE included. An empty `read` therefore means that
  // the reply was not kept, not that a different form was looked up.
  Request again = Marked(Operation::GetCarrusel);
  again.fields.push_back({"PHONE", "9841234567"});
  SendAndWait(std::move(again));
  EXPECT_TRUE(read.empty()) << "a form with the visitor's phone was kept";
}

// The first second's drop is not a missing network: nothing kept answers it, with the network
// off or on, and nothing is asked again later.
TEST_F(OfflineTest, ARequestTheFirstSecondDropsNeverGetsAKeptReply) {
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "kept"})"});
  ASSERT_EQ(SendAndWait(Marked(Operation::GetCategories)), RequestOutcome::Succeeded);
  kept->Flush();
  for (const auto reach :
       {platform::Reachability::NotReachable, platform::Reachability::LocalNetwork}) {
    SCOPED_TRACE(reach == platform::Reachability::NotReachable ? "network off" : "network on");
    t.device.reachability = reach;
    // Puts the request system back inside its first second, in which `Send` drops requests
    // whatever the network's state.
    rs->timer = 0.5f;
    read.clear();
    t.log.Clear();
    // NoNetwork is passed even in the round with the network on, because it makes `Run` send once
    // without waiting. A dropped request never finishes, so there would be nothing to wait for.
    EXPECT_FALSE(Run(Marked(Operation::GetCategories), Unreached::NoNetwork).has_value());
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(t.log.Contains("Kept reply"));
    EXPECT_FALSE(rs->offline.shown_from());
    EXPECT_FALSE(rs->offline.remembers_any()) << "a dropped request is never asked again";
  }
  // Past the first second, the same request without network gets it.
  t.device.reachability = platform::Reachability::NotReachable;
  // Exactly 1.0 already counts as past the first second; the drop applies to 0.5 above.
  rs->timer = 1.0f;
  EXPECT_EQ(Run(Marked(Operation::GetCategories), Unreached::NoNetwork), RequestOutcome::Succeeded);
  EXPECT_EQ(read, std::vector<std::string>{"kept"});
}

// Goes through `GetStates` itself instead of a marked request, to check the log lines around a
// real list and that the list is filled.
TEST_F(OfflineTest, ARefusedDestinationListAnsweredFromItsKeptReplyLogsOnlyTheRefusalsEnd) {
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0, "ESTADOS": [{"NOMBRE": "TULUM"}]})"});
  rs->GetStates();
  ASSERT_TRUE(RunUntil([&] { return dm->allEstados.size() == 1; }));
  kept->Flush();
  // With the list emptied, the one entry found after the second call can only come from the kept
  // reply. No frame runs between that call and the check, so the reply has to be read within
  // `GetStates`.
  dm->allEstados.clear();
  t.device.reachability = platform::Reachability::NotReachable;
  t.log.Clear();
  rs->GetStates();
  ASSERT_EQ(dm->allEstados.size(), 1u);
  std::vector<std::string> lines;
  // Keeps the lines about this list and the kept reply, in their order. A second "Fin" line for
  // the kept answer would make the comparison fail.
  for (const std::string& line : t.log.texts())
    if (line.find("Obtener estados") != std::string::npos || line.starts_with("Kept reply"))
      lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "LogTest: Inicio Obtener estados",
                       "LogTest: Fin Obtener estados por no internet",
                       "Kept reply from 2026-12-24 14:05:00 used for GETSTATES",
                   }));
}

// What a request that keeps no replies holds in place of one (a sign-in's stored user) is read
// as a live reply is: through its reading, then `finished` with success.
TEST_F(OfflineTest, AStandInReplyIsReadAsALiveOne) {
  StartAndPassFirstSecond();
  const std::string base = rs->baseURL;
  for (const Unreached how : {Unreached::NoNetwork, Unreached::HttpError}) {
    SCOPED_TRACE(how == Unreached::NoNetwork ? "no network" : "HTTP error");
    Request r = Marked(Operation::Login);
    r.standIn = [] { return std::optional<std::string>(R"({"STATUS": 0, "MARK": "held"})"); };
    Unreach(how);
    read.clear();
    EXPECT_EQ(Run(std::move(r), how), RequestOutcome::Succeeded);
    EXPECT_EQ(read, std::vector<std::string>{"held"});
    EXPECT_TRUE(rs->statusComplete);
    Reach(base);
  }
  // Without one, or with kept replies off, the failure stands.
  Request none = Marked(Operation::Login);
  none.standIn = [] { return std::optional<std::string>(); };
  Unreach(Unreached::HttpError);
  read.clear();
  EXPECT_EQ(Run(std::move(none), Unreached::HttpError), RequestOutcome::HttpError);
  EXPECT_TRUE(read.empty());
}

TEST_F(OfflineTest, TheSettingOffKeepsNothing) {
  // Has to come before the start below, as SetUp has turned the setting on.
  t.settings.offline_replies = false;
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "kept"})"});
  ASSERT_EQ(SendAndWait(Marked(Operation::GetStates)), RequestOutcome::Succeeded);
  kept->Flush();
  // Shows that nothing was stored at all, not merely that a stored reply went unused.
  EXPECT_EQ(kept->kept_bytes(), 0u);
  backend.SetReply({500, "{}"});
  read.clear();
  EXPECT_EQ(SendAndWait(Marked(Operation::GetStates)), RequestOutcome::HttpError);
  EXPECT_TRUE(read.empty());
}

TEST_F(OfflineTest, ALiveReplyEndsTheOfflineStateAndTheNetworksReturnAsksAgainOnce) {
  StartAndPassFirstSecond();
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "first"})"});
  ASSERT_EQ(SendAndWait(Marked(Operation::GetCategories)), RequestOutcome::Succeeded);
  t.device.reachability = platform::Reachability::NotReachable;
  // Refused at once.
  rs->Send(Marked(Operation::GetCategories));  // answered from the kept reply
  rs->Send(Marked(Operation::GetMaps));        // nothing kept: failed
  // The first mark is the live reply, the second the kept one. `GetMaps` adds none, having nothing
  // kept.
  EXPECT_EQ(read, (std::vector<std::string>{"first", "first"}));
  RunUntil([] { return false; }, 0.02, 3);  // frames without network
  EXPECT_EQ(rs->offline.shown_from(), kSaved);
  // Taken after the frames without network, so the differences below count only what is asked once
  // the network is back.
  const std::size_t before = backend.received().size();

  t.device.reachability = platform::Reachability::LocalNetwork;
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "live"})"});
  read.clear();
  RunUntil([&] { return read.size() == 2; });
  EXPECT_EQ(read, (std::vector<std::string>{"live", "live"}));
  // Two requests: the categories, though a kept reply had answered them, and the maps, which had
  // failed. Both are asked again.
  EXPECT_EQ(backend.received().size() - before, 2u);
  EXPECT_FALSE(rs->offline.shown_from());
  // Once: more frames ask nothing more.
  RunUntil([] { return false; }, 0.02, 20);
  EXPECT_EQ(backend.received().size() - before, 2u);
}

// The request asked again is the one that was sent, call-backs and all, so its sender hears the
// live outcome too, long after it stopped waiting (here SendAndWait returned frames before).
TEST_F(OfflineTest, ARequestAskedAgainTellsItsSenderTheLiveOutcome) {
  StartAndPassFirstSecond();
  std::vector<RequestOutcome> told;
  // `told` is expected to hold the first failure too, so `SendAndWait` must still run the
  // `finished` set here and not replace it.
  Request maps = Marked(Operation::GetMaps);
  maps.finished = [&told](RequestOutcome o) { told.push_back(o); };
  backend.SetReply({500, R"({"STATUS": 0, "MARK": "error page"})"});
  ASSERT_EQ(SendAndWait(std::move(maps)), RequestOutcome::HttpError);  // nothing kept
  t.device.reachability = platform::Reachability::NotReachable;
  RunUntil([] { return false; }, 0.02, 3);

  t.device.reachability = platform::Reachability::LocalNetwork;
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "live"})"});
  read.clear();
  ASSERT_TRUE(RunUntil([&] { return told.size() == 2; }));
  EXPECT_EQ(told,
            (std::vector<RequestOutcome>{RequestOutcome::HttpError, RequestOutcome::Succeeded}));
  EXPECT_EQ(read, std::vector<std::string>{"live"});
  // A few more frames would reveal a third outcome if the request were asked again after its
  // success.
  RunUntil([] { return false; }, 0.02, 5);
  EXPECT_EQ(told.size(), 2u);
}

// The flag chooses Spanish. In both languages the year and seconds are left out; hours and minutes
// take two digits but the day does not, so 9:07 on the 3rd gives "Jan 3, 09:07".
TEST(OfflineBarTextTest, BothLanguages) {
  EXPECT_EQ(backend::OfflineBarText(kSaved, true), "Sin conexión · datos del 24 dic 14:05");
  EXPECT_EQ(backend::OfflineBarText(kSaved, false), "Offline · saved Dec 24, 14:05");
  EXPECT_EQ(backend::OfflineBarText({2027, 1, 3, 9, 7, 0}, false), "Offline · saved Jan 3, 09:07");
}

TEST(KeptReplyKeyTest, FieldsCannotBeConfusedByTheirText) {
  using F = std::vector<platform::FormField>;
  // Joined plainly as name=value lines, both forms would read "X=1\nY=2" and share a key, so one
  // could get the other's reply.
  EXPECT_NE(backend::KeptReplyKey("A", F{{"X", "1\nY=2"}}),
            backend::KeptReplyKey("A", F{{"X", "1"}, {"Y", "2"}}));
  // Here the plain text would be "X==1" for both, with the boundary between name and value lost.
  EXPECT_NE(backend::KeptReplyKey("A", F{{"X=", "1"}}), backend::KeptReplyKey("A", F{{"X", "=1"}}));
  EXPECT_NE(backend::KeptReplyKey("A", F{{"X", "1"}}), backend::KeptReplyKey("B", F{{"X", "1"}}));
}

}  // namespace
}  // namespace backend_test
