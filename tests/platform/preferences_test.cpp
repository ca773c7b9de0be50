/*
 * Exercises a persistent key-value store kept in one file inside a temporary directory that
 * belongs to each test. The tests write through one open store and read back through the same one,
 * through a later one, or after the writing process has been killed. They also cover literal
 * storage of awkward text, erasing everything, and opening where the directory does not exist.
 */
#include "platform/preferences.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/platform/temp_dir.hpp"

namespace {

using platform::Preferences;

class PreferencesTest : public ::testing::Test {
 protected:
  // Each call opens the same path, so a second call within a test sees what an earlier store left
  // on disk.
  Preferences Open() {
    auto opened = Preferences::Open(Preferences::PathIn(dir_.path()));
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return std::move(*opened);
  }
  // Two outcomes are kept apart here: a failed read fails the test, while a key that is not there
  // is an ordinary nullopt for the caller to compare.
  static std::optional<std::string> Value(const Preferences& p, const char* key) {
    auto value = p.Get(key);
    EXPECT_TRUE(value.ok());
    return value.ok() ? *value : std::nullopt;
  }
  platform_test::TempDir dir_;
};

TEST_F(PreferencesTest, SetGetHasAndOverwrite) {
  Preferences prefs = Open();
  EXPECT_FALSE(*prefs.HasKey("VERSION"));
  EXPECT_EQ(Value(prefs, "VERSION"), std::nullopt);
  ASSERT_TRUE(prefs.Set("VERSION", "1.0.0").ok());
  ASSERT_TRUE(prefs.Set("Username", "").ok());
  EXPECT_TRUE(*prefs.HasKey("VERSION"));
  EXPECT_TRUE(*prefs.HasKey("Username"));  // an empty text is a value
  EXPECT_EQ(Value(prefs, "Username"), "");
  ASSERT_TRUE(prefs.Set("VERSION", "1.0.1").ok());
  EXPECT_EQ(Value(prefs, "VERSION"), "1.0.1");
  EXPECT_FALSE(*prefs.HasKey("version"));  // keys are case-sensitive
}

TEST_F(PreferencesTest, KeysAndValuesAreStoredLiterally) {
  Preferences prefs = Open();
  // The texts look like SQL that ends a statement early, a bound-parameter marker, printf
  // conversions, and UTF-8 with a line break. Each must come back unchanged.
  const std::pair<const char*, const char*> entries[] = {
      {"https://cdn.example/a.jpg", "/data/Cache/17.jpg"},
      {"x'); DROP TABLE preferences; --", "'; DELETE FROM preferences; --"},
      {"?1", "%s %n"},
      {"ñandú", "línea 1\nlínea 2"},
  };
  // All entries are stored before the first is read, so an entry that harmed the others would be
  // noticed.
  for (auto [key, value] : entries) ASSERT_TRUE(prefs.Set(key, value).ok()) << key;
  for (auto [key, value] : entries) EXPECT_EQ(Value(prefs, key), value) << key;
}

TEST_F(PreferencesTest, DeleteAllForgetsEveryKey) {
  Preferences prefs = Open();
  ASSERT_TRUE(prefs.Set("VERSION", "1").ok());
  ASSERT_TRUE(prefs.Set("Password", "p").ok());
  ASSERT_TRUE(prefs.DeleteAll().ok());
  EXPECT_FALSE(*prefs.HasKey("VERSION"));
  EXPECT_FALSE(*prefs.HasKey("Password"));
  ASSERT_TRUE(prefs.Set("VERSION", "2").ok());  // the store still works afterwards
  EXPECT_EQ(Value(prefs, "VERSION"), "2");
}

TEST_F(PreferencesTest, ValuesSurviveAReopen) {
  {
    // The inner scope destroys the first store before the second opens. Setting "gone" before
    // DeleteAll() checks that the erasure reaches the disk as well as the values.
    Preferences prefs = Open();
    ASSERT_TRUE(prefs.Set("VERSION", "1.0.0").ok());
    ASSERT_TRUE(prefs.Set("gone", "x").ok());
    ASSERT_TRUE(prefs.DeleteAll().ok());
    ASSERT_TRUE(prefs.Set("VERSION", "1.0.0").ok());
  }
  Preferences again = Open();
  EXPECT_EQ(Value(again, "VERSION"), "1.0.0");
  EXPECT_FALSE(*again.HasKey("gone"));
}

TEST_F(PreferencesTest, ValueSurvivesAProcessKilledRightAfterSet) {
  std::string path = Preferences::PathIn(dir_.path());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, so it leaves either by the signal or by
  // _exit().
  if (child == 0) {
    // Nothing after Set() runs: no close, no destructor, no exit handlers.
    auto prefs = Preferences::Open(path);
    // The signal is raised only after Set() reports success, so the way the child died tells the
    // parent whether the value was accepted.
    if (prefs.ok() && prefs->Set("Username", "ana@example.com").ok()) ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  // Waiting here guarantees that the writer is gone before the parent opens the same file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child could not set";
  Preferences prefs = Open();
  EXPECT_EQ(Value(prefs, "Username"), "ana@example.com");
}

TEST_F(PreferencesTest, OpenFailsInAMissingDirectory) {
  // Open() is expected to fail rather than create the missing parent directory.
  auto opened = Preferences::Open(dir_ / "missing/preferences.sqlite3");
  EXPECT_FALSE(opened.ok());
}

}  // namespace
