/*
 * Checks the store that keeps server replies and small remembered values in a file. Keep and
 * Remember can be read back at once through Find and Recall, while the writing to disk is queued
 * and Flush waits for it. Tests therefore flush before they look at byte counts or failed writes,
 * and reopen the same path to see what reached the file. The fixture owns a temporary directory,
 * so each test starts with an empty store.
 */
#include "platform/kept_replies.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/platform/temp_dir.hpp"

namespace {

using platform::KeptReplies;
using platform::LocalDateTime;

constexpr LocalDateTime kMonday{2026, 12, 21, 9, 30, 0};
constexpr LocalDateTime kTuesday{2026, 12, 22, 18, 5, 7};

class KeptRepliesTest : public ::testing::Test {
 protected:
  // EXPECT is used because ASSERT only works in functions that return void. A failure is recorded
  // and null comes back, which callers assert on before they use the store.
  std::unique_ptr<KeptReplies> Open(std::size_t max_bytes = KeptReplies::kDefaultMaxBytes) {
    auto opened = KeptReplies::Open(KeptReplies::PathIn(dir_.path()), max_bytes);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return opened.ok() ? std::move(*opened) : nullptr;
  }
  static std::string BodyOf(const KeptReplies& kept, const std::string& key) {
    auto found = kept.Find(key);
    return found ? found->body : "<none>";
  }
  platform_test::TempDir dir_;
};

TEST_F(KeptRepliesTest, FoundBeforeAndAfterTheWriterAndAcrossStarts) {
  {
    auto kept = Open();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Find("GETSTATES"));
    kept->Keep("GETSTATES", R"({"STATUS":0,"ESTADOS":[]})", kMonday);
    // Seen at once, written or not.
    EXPECT_EQ(BodyOf(*kept, "GETSTATES"), R"({"STATUS":0,"ESTADOS":[]})");
    kept->Keep("GETSTATES", R"({"STATUS":0,"ESTADOS":[1]})", kTuesday);
    kept->Remember("last_destination", "COZUMEL");
    EXPECT_EQ(kept->Recall("last_destination"), "COZUMEL");
    kept->Flush();
    EXPECT_EQ(BodyOf(*kept, "GETSTATES"), R"({"STATUS":0,"ESTADOS":[1]})");
  }
  // The first store was destroyed with its scope, so what is found now was read from the file.
  auto again = Open();
  ASSERT_TRUE(again);
  auto found = again->Find("GETSTATES");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->body, R"({"STATUS":0,"ESTADOS":[1]})");
  EXPECT_EQ(found->saved_at, kTuesday);
  EXPECT_EQ(again->Recall("last_destination"), "COZUMEL");
  EXPECT_FALSE(again->Recall("anonymous_user:x"));
  // Only the latest body is counted: not the one it replaced, not the key, and not the remembered
  // "COZUMEL".
  EXPECT_EQ(again->kept_bytes(), std::string(R"({"STATUS":0,"ESTADOS":[1]})").size());
}

TEST_F(KeptRepliesTest, KeysAndBodiesAreKeptLiterally) {
  auto kept = Open();
  ASSERT_TRUE(kept);
  // The lengths are passed explicitly because a plain C string would end at the NUL: "nul\0inside"
  // is 3 + 1 + 6 = 10 bytes.
  const std::pair<std::string, std::string> entries[] = {
      {"x'); DROP TABLE replies; --", "'; DELETE FROM memo; --"},
      {std::string("nul\0inside", 10), std::string("{\"a\":\"\0\"}", 9)},
      {"ñandú\nLENGUAGE=SPANISH", "{\"NOMBRE\":\"Año Nuevo\"}"},
  };
  for (const auto& [key, body] : entries) kept->Keep(key, body, kMonday);
  kept->Flush();
  // Close before opening again, so that the bodies come from the file and not from memory.
  kept.reset();
  kept = Open();
  for (const auto& [key, body] : entries) EXPECT_EQ(BodyOf(*kept, key), body);
}

TEST_F(KeptRepliesTest, TheBoundDropsTheOldestFirstAndKeepsRememberedValues) {
  auto kept = Open(100);
  ASSERT_TRUE(kept);
  kept->Remember("last_destination", "TULUM");
  const std::string forty(40, 'a');
  kept->Keep("a", forty, kMonday);
  kept->Keep("b", forty, kMonday);
  kept->Keep("a", forty, kTuesday);  // a is now the newest
  kept->Flush();
  // Two bodies of 40 bytes. Keeping a again replaced its body and renewed its place in the order,
  // which leaves b as the oldest.
  EXPECT_EQ(kept->kept_bytes(), 80u);
  kept->Keep("c", forty, kTuesday);                     // 120 > 100: b, kept longest ago, goes
  kept->Keep("huge", std::string(101, 'h'), kTuesday);  // larger than the bound: not kept
  kept->Flush();
  EXPECT_EQ(BodyOf(*kept, "a"), forty);
  EXPECT_EQ(BodyOf(*kept, "b"), "<none>");
  EXPECT_EQ(BodyOf(*kept, "c"), forty);
  EXPECT_EQ(BodyOf(*kept, "huge"), "<none>");
  EXPECT_EQ(kept->kept_bytes(), 80u);
  EXPECT_EQ(kept->Recall("last_destination"), "TULUM");
  EXPECT_EQ(kept->failed_writes(), 0);
}

// A child process writes without pause and is killed with SIGKILL, which gives it no chance to
// clean up. The parent then opens the same file and expects each reply it finds to be whole.
TEST_F(KeptRepliesTest, AKillDuringWritesLeavesWholeReplies) {
  const std::string path = KeptReplies::PathIn(dir_.path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto kept = KeptReplies::Open(path);
    if (!kept.ok()) ::_exit(1);
    (*kept)->Keep("first", "{\"STATUS\":0}", kMonday);
    (*kept)->Flush();
    (void)!::write(ready[1], "x", 1);
    // Replies of a size that spans pages, each made of one letter, until the kill.
    for (int i = 0;; ++i) {
      (*kept)->Keep("k" + std::to_string(i % 50), std::string(20000, char('a' + i % 26)), kMonday);
      // Fifty keys are reused with changing letters: k0 holds a's at i = 0 and y's at i = 50,
      // since 50 % 26 is 24. A mix of an old and a new body would show as two letters.
      if (i % 8 == 7) (*kept)->Flush();  // the queue stays small
    }
  }
  ::close(ready[1]);
  // Blocks until the child has flushed "first", so that reply has to survive. With the parent's
  // write end closed, a child that exits early makes the read return 0 instead of hanging.
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  auto kept = Open();
  ASSERT_TRUE(kept);
  EXPECT_EQ(BodyOf(*kept, "first"), "{\"STATUS\":0}");
  int whole = 0;
  for (int i = 0; i < 50; ++i) {
    auto found = kept->Find("k" + std::to_string(i));
    // How far the child got depends on timing, so a missing key is fine; a partial body is not.
    if (!found) continue;
    ASSERT_EQ(found->body.size(), 20000u) << i;
    EXPECT_EQ(found->body.find_first_not_of(found->body[0]), std::string::npos) << i;
    ++whole;
  }
  EXPECT_GT(whole, 0) << "the child wrote nothing before the kill";
  // The file still takes writes.
  kept->Keep("after", "{}", kTuesday);
  kept->Flush();
  EXPECT_EQ(kept->failed_writes(), 0);
}

TEST(SavedAtTest, TextRoundTripsAndBadTextIsRefused) {
  EXPECT_EQ(platform::FormatSavedAt(kTuesday), "2026-12-22 18:05:07");
  // Beyond the format, the value has to be a real time: 30 February and hour 24 are refused, and
  // so is trailing text.
  EXPECT_EQ(platform::ParseSavedAt("2026-12-22 18:05:07"), kTuesday);
  for (const char* bad : {"", "2026-12-22", "2026-02-30 10:00:00", "2026-12-22 24:00:00",
                          "2026-12-22 18:05:07x", "yesterday"}) {
    EXPECT_FALSE(platform::ParseSavedAt(bad)) << bad;
  }
}

TEST_F(KeptRepliesTest, OpenFailsInAMissingDirectory) {
  EXPECT_FALSE(KeptReplies::Open(dir_ / "missing/kept_replies.sqlite3").ok());
}

}  // namespace
