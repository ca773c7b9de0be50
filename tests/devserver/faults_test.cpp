/*
 * Places faults through the control address or through Settings, then checks how the following
 * replies are spoiled and when they recover. The fixture's tests use the server from SharedServer,
 * so a fault left behind would reach later tests. Control places a fault, States sends the request
 * that most of these faults target, and StatusOf reads back the outcome. Tests that need faults at
 * start-up, or that stop the server, build their own server over a copy of the seeded database.
 * The last test covers the request log, which is read both directly and through the control
 * addresses.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

class FaultsTest : public ::testing::Test {
 protected:
  Server& server = SharedServer();
  // Runs even when an ASSERT ends a test early, so a fault that was placed but not used up does
  // not leak into the next test on this server.
  void TearDown() override { server.ClearFaults(); }

  // The query string carries the whole fault and the body stays empty. The HTTP status tells
  // whether the fault was taken (200) or refused (400).
  HttpReply Control(const std::string& query) {
    return PostRaw(server, "/_control/fault?" + query, "", "text/plain");
  }
  HttpReply States() { return PostAction(server, "GETSTATES", {}, "SPANISH"); }
};

struct Case {
  const char* name;
  std::string query;
  bool delivered;
  int http_status;
  bool parses;
  // Empty in two situations: the body is not JSON, or it is JSON whose STATUS is not a number, as
  // in the "status as text" row.
  std::optional<int64_t> status;  // "STATUS" as a number, when the body parses
};

TEST_F(FaultsTest, EachKindSpoilsTheReplyItsWay) {
  // A fault may spoil one layer and leave the others good: the "http error" row expects HTTP 503
  // around a body that still parses with STATUS 0, and "failure status" expects the reverse, HTTP
  // 200 with STATUS 1. Leaving out the value gives 500.
  const Case cases[] = {
      {"http error", "action=GETSTATES&kind=http&value=503", true, 503, true, 0},
      {"http error default", "action=GETSTATES&kind=http", true, 500, true, 0},
      {"failure status", "action=GETSTATES&kind=status", true, 200, true, 1},
      {"malformed json", "action=GETSTATES&kind=malformed", true, 200, false, std::nullopt},
      {"status as text", "action=GETSTATES&kind=status-text", true, 200, true, std::nullopt},
      {"html page", "action=GETSTATES&kind=html", true, 200, false, std::nullopt},
      {"bare success", "action=GETSTATES&kind=bare", true, 200, true, 0},
      {"truncated body", "action=GETSTATES&kind=truncated", false, 0, false, std::nullopt},
      {"connection closed", "action=GETSTATES&kind=close", false, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Control(c.query).status, 200) << c.name;
    const HttpReply reply = States();
    EXPECT_EQ(reply.delivered, c.delivered) << c.name;
    // Without a delivered reply there is no status or body to compare, so the 0, false and nullopt
    // in those rows are fillers.
    if (c.delivered) {
      EXPECT_EQ(reply.status, c.http_status) << c.name;
      Json json(reply.body);
      EXPECT_EQ(json.ok(), c.parses) << c.name;
      EXPECT_EQ(StatusOf(json), c.status) << c.name;
    }
    // TearDown runs once, after the whole loop, so the fault must be cleared here before the next
    // row. The extra request then shows that the server answers normally again.
    server.ClearFaults();
    EXPECT_EQ(StatusOf(Json(States().body)), 0) << c.name << " cleared";
  }
}

TEST_F(FaultsTest, CountedFaultSpoilsOnlyThatManyRepliesOfItsAction) {
  // The GETMAPS request in between must not use up the count: it answers 0, then GETSTATES answers
  // 1, 1 and, with both uses spent, 0.
  ASSERT_EQ(Control("action=GETSTATES&kind=status&count=2").status, 200);
  EXPECT_EQ(
      StatusOf(Json(PostAction(server, "GETMAPS", {{"CITY", "TULUM"}, {"CITYID", "-1"}}).body)), 0);
  EXPECT_EQ(StatusOf(Json(States().body)), 1);
  EXPECT_EQ(StatusOf(Json(States().body)), 1);
  EXPECT_EQ(StatusOf(Json(States().body)), 0);
}

TEST_F(FaultsTest, DelayOutlastsAShortClientTimeOutThenAnswers) {
  ASSERT_EQ(Control("action=GETSTATES&kind=delay&value=1500&count=1").status, 200);
  httplib::Client impatient("127.0.0.1", server.port());
  // Zero seconds plus 300000 microseconds, so this client gives up after 0.3 s while the reply is
  // held for 1.5 s. With count=1 the fault is then spent, and the next request gets STATUS 0.
  impatient.set_read_timeout(0, 300000);
  httplib::MultipartFormDataItems form = {{"ACTION", "GETSTATES", "", "text/plain"},
                                          {"LENGUAGE", "SPANISH", "", "text/plain"}};
  EXPECT_FALSE(impatient.Post("/api/auth/GETSTATES", form));
  EXPECT_EQ(StatusOf(Json(States().body)), 0);
}

TEST_F(FaultsTest, PicturesAndGeocoderTakeFaultsToo) {
  // PICTURES and GEOCODE are fault targets although these addresses are fetched with GET and are
  // not form actions.
  ASSERT_EQ(Control("action=PICTURES&kind=http&value=404&count=1").status, 200);
  EXPECT_EQ(Get(server, "/pictures/place-1.jpg").status, 404);
  EXPECT_EQ(Get(server, "/pictures/place-1.jpg").status, 200);
  ASSERT_EQ(Control("action=GEOCODE&kind=close").status, 200);
  EXPECT_FALSE(
      Get(server, "/maps/api/geocode/json?latlng=20.2114,-87.4654&key=paseo-dev-key").delivered);
}

TEST_F(FaultsTest, ControlRefusesBadFaultsAndListsAndClearsGoodOnes) {
  // Refused in turn for a missing action, an unknown kind, a delay without a value, and a delay
  // value that is too large.
  EXPECT_EQ(Control("kind=status").status, 400);
  EXPECT_EQ(Control("action=LOGIN&kind=explode").status, 400);
  EXPECT_EQ(Control("action=LOGIN&kind=delay").status, 400);
  EXPECT_EQ(Control("action=LOGIN&kind=delay&value=99999999").status, 400);
  ASSERT_EQ(Control("action=LOGIN&kind=status").status, 200);
  ASSERT_EQ(Control("action=GETMAPS&kind=html").status, 200);
  Json listed(Get(server, "/_control/faults").body);
  // Exactly two, which also shows that the refused requests left nothing in the list.
  EXPECT_EQ(Array(listed["faults"]).size(), 2u);
  PostRaw(server, "/_control/fault/clear?action=LOGIN", "", "text/plain");
  Json after(Get(server, "/_control/faults").body);
  ASSERT_EQ(Array(after["faults"]).size(), 1u);
  EXPECT_EQ(Text(after["faults"].at(0).value_unsafe(), "target"), "GETMAPS");
}

TEST(FaultsAtStart, FlagsGivenToTheServerApplyFromTheFirstRequest) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  Fault failing;
  failing.kind = FaultKind::kFailureStatus;
  // The fault must be in the settings before the Server is built from them; no control request is
  // sent in this test.
  s.faults.push_back({"GETSTATES", failing});
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  EXPECT_EQ(StatusOf(Json(PostAction(server, "GETSTATES", {}).body)), 1);
}

TEST(FaultsAtStop, StoppingWakesADelayedReply) {
  Settings s = TestSettings();
  s.db_path = SeededDatabaseCopy();
  Fault slow;
  // Far longer than the 10 s allowed below, so the test passes only if stopping cuts the wait
  // short.
  slow.delay_ms = 30000;
  s.faults.push_back({"GETSTATES", slow});
  Server server(s);
  ASSERT_TRUE(server.Start().ok());
  std::thread client([&] { PostAction(server, "GETSTATES", {}); });
  // Gives the request time to reach the server and begin its delay; a stop that came first would
  // not exercise the waking.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto before = std::chrono::steady_clock::now();
  server.Stop();
  // Joined inside the timed span, so the client's own return counts too. The thread also uses the
  // server by reference and must end before it is destroyed.
  client.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(RequestLog, KeepsAddressesAndFieldsInOrderWithoutPasswords) {
  Server& server = SharedServer();
  // The shared server may already have logged other tests' requests; clearing first makes entries
  // 0 and 1 the two sent here.
  server.ClearRequestLog();
  PostAction(server, "LOGIN", {{"USERNAME", "nadie@paseo.example"}, {"PASSWORD", "clave-secreta"}},
             "SPANISH");
  Get(server, "/maps/api/geocode/json?latlng=20.2114,-87.4654&key=paseo-dev-key");
  const auto log = server.RequestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].path, "/api/auth/LOGIN");
  // Two fields come from the caller, and PostAction puts ACTION before them and LENGUAGE after
  // them.
  ASSERT_EQ(log[0].fields.size(), 4u);
  const char* names[] = {"ACTION", "USERNAME", "PASSWORD", "LENGUAGE"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(log[0].fields[i].name, names[i]);
  EXPECT_EQ(log[0].fields[2].value, "***");
  EXPECT_EQ(log[1].path, "/maps/api/geocode/json");
  EXPECT_EQ(log[1].fields[0].name, "latlng");
  EXPECT_EQ(log[1].fields[1].name, "key");

  Json over_http(Get(server, "/_control/log").body);
  auto requests = Array(over_http["requests"]);
  // At least two rather than exactly two, because reading the log over HTTP is a request of its
  // own.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(Text(requests.at(0).value_unsafe(), "path"), "/api/auth/LOGIN");
  PostRaw(server, "/_control/log/clear", "", "text/plain");
  EXPECT_TRUE(server.RequestLog().empty());
}

}  // namespace
}  // namespace devserver::testing
