/*
 * Checks the table of action names and the table of frame rows against each other, then sends a
 * bare request for every row to see that the client behaves as the row's columns say. The plain
 * tests read the tables alone and fix which operations are exceptions. The parameterised tests run
 * once per row against a local fake backend, comparing the client's shared flag and counter, its
 * log and the fields and ports the backend received with that row. Both of them start the client
 * and get past its first second before sending, since rows with a check are held back earlier than
 * that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "backend/request_frame.hpp"
#include "tests/backend/client_fixture.hpp"

namespace backend {
// Names the row in failure messages.
void PrintTo(const FrameRow& row, std::ostream* os) {
  *os << row.name;
}
}  // namespace backend

namespace backend_test {
namespace {

using backend::FrameRow;
using backend::Operation;
using backend::RequestSystem;

// The enum value is used as the index into the names, so an entry inserted or dropped in only one
// of the two shifts the later pairs apart. The sampled rows reach from 0 to 18, the last index of
// 19 names.
TEST(ActionTable, EntryNIsTheNameOfMemberN) {
  const auto names = RequestSystem::ActionNames();
  ASSERT_EQ(names.size(), 19u);
  struct Case {
    RequestSystem::RequestActions action;
    int value;
    const char* name;
  } cases[] = {
      {RequestSystem::RequestActions::LOGIN, 0, "LOGIN"},
      {RequestSystem::RequestActions::GETSTATES, 6, "GETSTATES"},
      {RequestSystem::RequestActions::GETCARROUSEL, 7, "GETCARROUSEL"},
      {RequestSystem::RequestActions::GETPLACESBYCATEGORYINFOTOURIST, 15,
       "GETPLACESBYCATEGORYINFOTOURIST"},
      {RequestSystem::RequestActions::LOGINFB, 16, "LOGINFB"},
      {RequestSystem::RequestActions::GETPLACE, 18, "GETPLACE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.action), c.value) << c.name;
    EXPECT_EQ(names[static_cast<std::size_t>(c.action)], c.name);
  }
  // A set drops repeats, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// Each table action is used by exactly one operation; the four others are written directly.
TEST(FrameTable, EveryActionHasOneOperationAndTheDirectNamesTheirOwn) {
  const auto names = RequestSystem::ActionNames();
  // A multiset keeps repeats: an action used by two rows counts 2 and fails, where a set would
  // hide it.
  std::multiset<std::string> used;
  for (const FrameRow& row : backend::FrameTable()) used.insert(std::string(row.action));
  for (const std::string& name : names) EXPECT_EQ(used.count(name), 1u) << name;
  const char* direct[] = {"TEST_VERSION", "NEWREGISTERLOGIN", "RecoverPassword",
                          "GETPLACESBYPROMOTION"};
  for (const char* name : direct) {
    EXPECT_EQ(used.count(name), 1u) << name;
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
  }
  // With the counts of 1 above, the total of 19 + 4 = 23 leaves no room for a row whose action is
  // in neither group.
  EXPECT_EQ(used.size(), names.size() + 4);
}

TEST(FrameTable, TheExceptionalRows) {
  for (const FrameRow& row : backend::FrameTable()) {
    SCOPED_TRACE(std::string(row.name));
    // Comparing each column with a condition checks both directions: the named operation must
    // differ, and every other row must not.
    EXPECT_EQ(row.check, row.operation != Operation::VersionTest);
    EXPECT_EQ(row.sendsLanguage, row.operation != Operation::VersionTest);
    EXPECT_EQ(row.testsStatus, row.operation != Operation::VersionTest);
    EXPECT_EQ(row.flag, row.operation != Operation::GetPublicidad);
    EXPECT_EQ(row.count, row.operation == Operation::GetPlacesByCategoryInfoTourist);
  }
}

// Accounts, favourite changes and bookings change something at the backend; all else reads.
TEST(FrameTable, TheRequestsThatMayChangeSomething) {
  const std::set<Operation> changes = {Operation::Login,           Operation::NewLogin,
                                       Operation::LoginFacebook,   Operation::Register,
                                       Operation::RecoverPassword, Operation::AddFavoritos,
                                       Operation::SendReservation};
  for (const FrameRow& row : backend::FrameTable())
    EXPECT_EQ(row.changes, changes.count(row.operation) == 1) << row.name;
}

// The frame honours each column of each row.
class FrameRowTest : public ClientTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(FrameRowTest, TakesTheStepsItsRowNames) {
  const FrameRow& row = GetParam();
  StartAndPassFirstSecond();
  const std::string action(row.action);
  const std::string url = backend.base_url() + action;
  auto request = [&] { return Bare(row.operation); };

  // In flight: the shared flag and the counter.
  backend.SetReply({200, R"({"STATUS": 0, "MARK": "body of )" + action + "\"}"});
  std::optional<backend::RequestOutcome> outcome;
  // Sent without waiting, so that the flag and the counter can be read while the request is still
  // in flight.
  backend::Request first = request();
  first.finished = [&outcome](backend::RequestOutcome o) { outcome = o; };
  rs->Send(std::move(first));
  EXPECT_EQ(rs->statusComplete, !row.flag);
  EXPECT_EQ(rs->query, row.count ? 1 : 0);
  ASSERT_TRUE(RunUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome, backend::RequestOutcome::Succeeded);
  EXPECT_TRUE(rs->statusComplete);
  EXPECT_EQ(rs->query, 0);
  EXPECT_EQ(t.log.Contains(url), row.logAddress);
  EXPECT_EQ(t.log.Contains(R"({"STATUS": 0, "MARK": "body of )" + action + "\"}"), row.logBody);
  const auto sent = backend.received(action).back().names();
  EXPECT_EQ(sent.front(), "ACTION");
  EXPECT_EQ(sent.back() == "LENGUAGE", row.sendsLanguage);

  // The transport-error line.
  t.log.Clear();
  backend.SetReply({503, "busy"});
  EXPECT_EQ(SendAndWait(request()), backend::RequestOutcome::HttpError);
  EXPECT_EQ(t.log.Contains("HTTP status 503"), row.logTransportError);

  // The guard, in the client's first second.
  rs->timer = 0;
  // Earlier steps have already sent this action, so only the growth from here on counts: 0 when
  // the row's check stops the request, 1 when it goes out.
  const std::size_t before = backend.received(action).size();
  rs->Send(request());
  RunUntil([] { return false; }, 0.0, 5);
  EXPECT_EQ(backend.received(action).size() - before, row.check ? 0u : 1u);
}

// A read leaves its connection for the next; a change neither takes one nor leaves its own.
TEST_P(FrameRowTest, HasAConnectionOfItsOwnOnlyWhenItMayChangeSomething) {
  const FrameRow& row = GetParam();
  StartAndPassFirstSecond();
  const std::string action(row.action);
  ASSERT_EQ(SendAndWait(Bare(Operation::GetCategories)), backend::RequestOutcome::Succeeded);
  ASSERT_EQ(SendAndWait(Bare(row.operation)), backend::RequestOutcome::Succeeded);
  ASSERT_EQ(SendAndWait(Bare(Operation::GetCategories)), backend::RequestOutcome::Succeeded);
  const auto reads = backend.received("GETCATEGORIES");
  ASSERT_GE(reads.size(), 2u);
  // Taken from the end, so earlier reads do not matter. When the row is itself GETCATEGORIES,
  // these two are its own request and the one after it, which must still share a port.
  const int before = reads[reads.size() - 2].port, after = reads.back().port;
  const int own = backend.received(action).back().port;
  EXPECT_EQ(before, after);
  EXPECT_EQ(own != before, row.changes);
}

// The row's name becomes part of the test's name, so it must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(AllOperations, FrameRowTest, ::testing::ValuesIn(backend::FrameTable()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
