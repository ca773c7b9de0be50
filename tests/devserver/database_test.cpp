/*
 * Covers two sides of Database: the statements it keeps for reuse and the permissions of its
 * files. Prepare lends out a statement for a text, and the Statement object gives it back when it
 * goes out of scope, which is why many tests put one in a block of its own. The cache tests run on
 * a fresh in-memory database with the rows 1, 2 and 3, and follow CachedStatements to tell a
 * reused statement from a new one. The file tests work in a scratch directory under a fixed umask.
 */
#include "devserver/database.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace devserver {
namespace {

constexpr const char* kRows = "SELECT x FROM t ORDER BY x";

class DatabaseCache : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::Open(":memory:");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db = std::move(opened.value());
    // UNIQUE is what lets a later test make an insert fail, by adding a value that is already
    // there.
    ASSERT_TRUE(
        db->Exec("CREATE TABLE t (x INTEGER UNIQUE); INSERT INTO t VALUES (1), (2), (3)").ok());
  }
  // The statements are locals of the test bodies, so they are gone before the fixture lets go of
  // the database.
  std::unique_ptr<Database> db;
};

TEST_F(DatabaseCache, TextAskedAgainWhileStillSteppingGetsItsOwnStatement) {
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
  // The count includes statements still lent out: the inner one has gone back by now, while the
  // outer one is still in use.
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
  const size_t kept = db->CachedStatements();
  Statement again = db->Prepare(kSql);
  ASSERT_TRUE(again.Step());
  // SQLite reads a parameter with no value as NULL, so any text here would be the one left from
  // the first use.
  EXPECT_EQ(again.OptionalText(0), std::nullopt);
  EXPECT_EQ(again.Int(1), 1);
  EXPECT_EQ(db->CachedStatements(), kept);  // the same statement, not prepared again
}

TEST_F(DatabaseCache, StatementThatFailedIsSoundWhenReused) {
  constexpr const char* kInsert = "INSERT INTO t (x) VALUES (?)";
  {
    Statement dup = db->Prepare(kInsert);
    // 2 is already in the table, so the step fails on the UNIQUE column and the statement goes
    // back after an error.
    dup.Bind(2);
    EXPECT_FALSE(dup.Run().ok());
  }
  {
    // The text is the same, so this is the statement that just failed; the old error and the old
    // value must both be gone.
    Statement fresh = db->Prepare(kInsert);
    fresh.Bind(4);
    EXPECT_TRUE(fresh.Run().ok()) << fresh.error();
  }
  Statement count = db->Prepare("SELECT COUNT(*) FROM t");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Int(0), 4);
}

TEST_F(DatabaseCache, TextThatFailsToPrepareFailsEveryTimeAndIsNotKept) {
  const size_t before = db->CachedStatements();
  // The second round shows that the first failure left nothing behind that would answer
  // differently.
  for (int i = 0; i < 2; ++i) {
    Statement bad = db->Prepare("SELECT x FROM missing");
    EXPECT_NE(bad.error().find("missing"), std::string::npos) << bad.error();
    EXPECT_FALSE(bad.Step());
    EXPECT_FALSE(bad.Run().ok());
  }
  EXPECT_EQ(db->CachedStatements(), before);
}

TEST_F(DatabaseCache, ChangedTableIsSeenByAKeptStatement) {
  constexpr const char* kAll = "SELECT * FROM t ORDER BY x";
  { Statement q = db->Prepare(kAll); }
  ASSERT_TRUE(db->Exec("ALTER TABLE t ADD COLUMN y TEXT DEFAULT 'new'").ok());
  // The kept statement was prepared when the table had one column. Column 1 exists only if it is
  // prepared anew for the changed table.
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
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        // Declared inside the loop, the statement goes back after each round, so the threads keep
        // taking and returning statements against each other.
        Statement q = db->Prepare(kRows);
        std::vector<int64_t> seen;
        while (q.Step()) seen.push_back(q.Int(0));
        // Step also returns false on an error, so the error text is checked along with the rows.
        if (seen != std::vector<int64_t>{1, 2, 3} || !q.error().empty()) ++faults;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_LE(db->CachedStatements(), before + kThreads);  // one each at most
}

// The database holds phone numbers and forms: none of its files may be read by others, whatever
// the umask lets a new file be.
class DatabaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side out of each other's
    // directory.
    dir = std::filesystem::temp_directory_path() /
          ("paseo-db-modes-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // With this mask a file created with 0666 comes out as 0644, so a result of 0600 has to come
    // from Database itself. The mask belongs to the whole process, so the old one is kept and put
    // back in TearDown.
    old_mask = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_mask);
    std::filesystem::remove_all(dir);
  }
  static unsigned ModeOf(const std::filesystem::path& file) {
    struct stat info {};
    // 01000 lies outside the 0777 kept below, so a missing file can never match an expected mode.
    if (::stat(file.c_str(), &info) != 0) return 01000;  // no such file
    return info.st_mode & 0777;
  }
  std::filesystem::path dir;
  mode_t old_mask = 0;
};

TEST_F(DatabaseFiles, TheDatabaseAndItsJournalsAreTheOwnersOnly) {
  struct Case {
    const char* journal_mode;
    std::vector<const char*> sidecars;  // present while a write is open
  };
  const Case cases[] = {{"DELETE", {"-journal"}}, {"WAL", {"-wal", "-shm"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal_mode);
    const std::string path = (dir / (std::string(c.journal_mode) + ".sqlite")).string();
    auto opened = Database::Open(path);
    ASSERT_TRUE(opened.ok()) << opened.error();
    Database& db = *opened.value();
    ASSERT_TRUE(db.Exec("PRAGMA journal_mode = " + std::string(c.journal_mode)).ok());
    ASSERT_TRUE(db.Exec("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('9841234567')").ok());
    // The transaction is left open on purpose: in DELETE mode the journal file is removed at
    // commit, so its mode can be read only before that.
    ASSERT_TRUE(db.Exec("BEGIN; INSERT INTO t VALUES ('9849876543')").ok());
    EXPECT_EQ(ModeOf(path), 0600u);
    for (const char* sidecar : c.sidecars) EXPECT_EQ(ModeOf(path + sidecar), 0600u) << sidecar;
    ASSERT_TRUE(db.Exec("COMMIT").ok());
  }
}

TEST_F(DatabaseFiles, OneAnEarlierVersionLeftReadableIsMadePrivate) {
  const std::filesystem::path path = dir / "earlier.sqlite";
  std::ofstream(path).put('\0');
  // Cut back to no bytes, the file exists but is still a valid empty database to SQLite, so Open
  // meets a file it did not create.
  std::filesystem::resize_file(path, 0);
  ::chmod(path.c_str(), 0644);
  auto opened = Database::Open(path.string());
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(ModeOf(path), 0600u);
}

}  // namespace
}  // namespace devserver
