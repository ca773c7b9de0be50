/*
 * Checks how Database keeps prepared statements by their SQL text and lends them out again.
 * Prepare hands over a Statement that goes back to the cache when it leaves its scope, so the
 * inner braces in these tests decide when a statement becomes free for reuse. CachedStatements
 * shows whether a request reused a kept statement or added another. Each test opens its own
 * in-memory database, so rows and counts do not carry over.
 */
#include "devserver/database.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace devserver {
namespace {

// The ORDER BY fixes the rows as 1, 2, 3, which the tests compare step by step.
constexpr const char* kRows = "SELECT x FROM t ORDER BY x";

class DatabaseCache : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::Open(":memory:");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db = std::move(opened.value());
    // UNIQUE is there so that inserting 2 again fails, which the test of failed statements relies
    // on.
    ASSERT_TRUE(
        db->Exec("CREATE TABLE t (x INTEGER UNIQUE); INSERT INTO t VALUES (1), (2), (3)").ok());
  }
  std::unique_ptr<Database> db;
};

TEST_F(DatabaseCache, TextAskedAgainWhileStillSteppingGetsItsOwnStatement) {
  // Counts are taken relative to this value, because statements may already be cached when the
  // test begins.
  const size_t before = db->CachedStatements();
  Statement outer = db->Prepare(kRows);
  ASSERT_TRUE(outer.Step());
  EXPECT_EQ(outer.Int(0), 1);
  {
    Statement inner = db->Prepare(kRows);
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(inner.Int(0), 1);  // from its own first row, not the outer one's second
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(inner.Int(0), 2);
  }
  ASSERT_TRUE(outer.Step());
  EXPECT_EQ(outer.Int(0), 2);  // undisturbed by the inner one
  // The inner statement is back in the cache and the outer is still in use, yet both count: one
  // text may have several statements when they are needed at once.
  EXPECT_EQ(db->CachedStatements(), before + 2);
}

TEST_F(DatabaseCache, GivenBackStatementComesAgainFromItsFirstRowWithNoValues) {
  constexpr const char* kSql = "SELECT ?, x FROM t ORDER BY x";
  {
    Statement q = db->Prepare(kSql);
    q.Bind("left over");
    ASSERT_TRUE(q.Step());
    ASSERT_TRUE(q.Step());  // given back in the middle of its rows
  }
  // Measured after the statement went back, so an unchanged count below proves reuse.
  const size_t kept = db->CachedStatements();
  Statement again = db->Prepare(kSql);
  ASSERT_TRUE(again.Step());
  // SQLite reads a parameter without a value as NULL. The text bound earlier would appear here if
  // the bindings were not cleared.
  EXPECT_EQ(again.OptionalText(0), std::nullopt);
  EXPECT_EQ(again.Int(1), 1);
  EXPECT_EQ(db->CachedStatements(), kept);  // the same statement, not prepared again
}

TEST_F(DatabaseCache, StatementThatFailedIsSoundWhenReused) {
  constexpr const char* kInsert = "INSERT INTO t (x) VALUES (?)";
  {
    Statement dup = db->Prepare(kInsert);
    // 2 is already in the table, so the insert breaks the UNIQUE rule and leaves the statement in
    // a failed state before it goes back.
    dup.Bind(2);
    EXPECT_FALSE(dup.Run().ok());
  }
  {
    Statement fresh = db->Prepare(kInsert);
    fresh.Bind(4);
    EXPECT_TRUE(fresh.Run().ok()) << fresh.error();
  }
  Statement count = db->Prepare("SELECT COUNT(*) FROM t");
  ASSERT_TRUE(count.Step());
  // Three starting rows plus the 4; the refused duplicate added none.
  EXPECT_EQ(count.Int(0), 4);
}

TEST_F(DatabaseCache, TextThatFailsToPrepareFailsEveryTimeAndIsNotKept) {
  const size_t before = db->CachedStatements();
  for (int i = 0; i < 2; ++i) {
    Statement bad = db->Prepare("SELECT x FROM missing");
    // SQLite names the table it could not find, so the message shows that the original error is
    // reported on the second round too.
    EXPECT_NE(bad.error().find("missing"), std::string::npos) << bad.error();
    EXPECT_FALSE(bad.Step());
    EXPECT_FALSE(bad.Run().ok());
  }
  EXPECT_EQ(db->CachedStatements(), before);
}

TEST_F(DatabaseCache, ChangedTableIsSeenByAKeptStatement) {
  // With SELECT * the set of columns depends on the table, so a statement prepared before the
  // ALTER has to be prepared afresh to show column 1.
  constexpr const char* kAll = "SELECT * FROM t ORDER BY x";
  { Statement q = db->Prepare(kAll); }
  ASSERT_TRUE(db->Exec("ALTER TABLE t ADD COLUMN y TEXT DEFAULT 'new'").ok());
  Statement q = db->Prepare(kAll);
  ASSERT_TRUE(q.Step()) << q.error();
  EXPECT_EQ(q.Text(1), "new");
}

// Threads asking for the same text at once without the request lock: a statement lent to two
// of them would lose or repeat rows.
TEST_F(DatabaseCache, ThreadsAskingAtOnceNeverShareAStatement) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  const size_t before = db->CachedStatements();
  // Threads count their faults in an atomic, and the result is asserted once they have been
  // joined.
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        Statement q = db->Prepare(kRows);
        std::vector<int64_t> seen;
        while (q.Step()) seen.push_back(q.Int(0));
        // Step also returns false on an error, so the error text is needed to tell a failed run
        // from the normal end of the rows.
        if (seen != std::vector<int64_t>{1, 2, 3} || !q.error().empty()) ++faults;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  // Fewer is fine: threads that do not overlap in time can take turns with the same statement.
  EXPECT_LE(db->CachedStatements(), before + kThreads);  // one each at most
}

}  // namespace
}  // namespace devserver
