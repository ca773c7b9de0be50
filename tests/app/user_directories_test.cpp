/*
 * Covers where the program keeps its data, cache and settings, and how a reset renames the first
 * two out of the way. A reset has two steps: PlanReset looks at which directories exist and picks
 * their new names, then MoveAside carries out the list. The reset tests work on real directories
 * below a temporary one and pass a fixed time, so the names can be compared exactly.
 */
#include "app/user_directories.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/scoped_env.hpp"
#include "tests/platform/temp_dir.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

using platform_test::ScopedEnv;

TEST(FindUserDirectoriesTest, FollowsXdgUnlessDataDirHoldsAll) {
  // Three different roots, so that a directory built from the wrong variable shows up in the
  // expectations.
  ScopedEnv data("XDG_DATA_HOME", "/x/data");
  ScopedEnv cache("XDG_CACHE_HOME", "/x/cache");
  ScopedEnv config("XDG_CONFIG_HOME", "/x/config");
  Options options;
  auto xdg = FindUserDirectories(options);
  ASSERT_TRUE(xdg.ok());
  EXPECT_EQ(xdg->data, "/x/data/paseo");
  EXPECT_EQ(xdg->cache, "/x/cache/paseo");
  EXPECT_EQ(xdg->settings_file, "/x/config/paseo/paseo.conf");
  EXPECT_EQ(DefaultLogFile(*xdg), "/x/data/paseo/paseo.log");

  // The XDG variables are still set, yet this one directory replaces them all. Its trailing slash
  // is dropped and no paseo level is added, unlike above.
  options.data_dir = "/tmp/run/";
  auto one = FindUserDirectories(options);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->data, "/tmp/run");
  EXPECT_EQ(one->cache, "/tmp/run");
  EXPECT_EQ(one->settings_file, "/tmp/run/paseo.conf");
}

// 2026-12-25 10:30:00 in the machine's zone; only the name's shape matters.
std::time_t SomeTime() {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for December 2026.
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 25;
  t.tm_hour = 10;
  t.tm_min = 30;
  // Lets mktime work out whether daylight saving applies; a fixed value could shift the hour in
  // some zones and with it the expected name.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class ResetTest : public testing::Test {
 protected:
  UserDirectories Dirs() const {
    // These are only paths. Each test creates the directories it wants moved, since a directory
    // that does not exist is left out of the plan.
    return {dir_ / "share/paseo", dir_ / "cache/paseo", dir_ / "config/paseo/paseo.conf"};
  }
  platform_test::TempDir dir_;
};

TEST_F(ResetTest, MovesDataAndCacheAsideAndLeavesTheSettings) {
  const UserDirectories dirs = Dirs();
  fs::create_directories(dirs.data);
  fs::create_directories(dirs.cache + "/Cache");
  fs::create_directories(fs::path(dirs.settings_file).parent_path());
  std::ofstream(dirs.data + "/preferences.sqlite") << "kept";
  std::ofstream(dirs.settings_file) << "app_version = 2\n";

  const std::vector<ResetMove> moves = PlanReset(dirs, SomeTime());
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].what, "data");
  EXPECT_EQ(moves[0].from, dirs.data);
  // The suffix is the local date and time passed to PlanReset, as year, month, day, then hour,
  // minute, second.
  EXPECT_EQ(moves[0].to, dirs.data + ".reset-20261225-103000");
  EXPECT_EQ(moves[1].what, "cache");
  EXPECT_EQ(moves[1].to, dirs.cache + ".reset-20261225-103000");
  ASSERT_TRUE(MoveAside(moves).ok());

  EXPECT_FALSE(fs::exists(dirs.data));
  EXPECT_FALSE(fs::exists(dirs.cache));
  EXPECT_TRUE(fs::exists(moves[0].to + "/preferences.sqlite"));  // moved, not deleted
  EXPECT_TRUE(fs::exists(moves[1].to + "/Cache"));
  EXPECT_TRUE(fs::exists(dirs.settings_file));
  EXPECT_TRUE(PlanReset(dirs, SomeTime()).empty());  // nothing left to move
}

TEST_F(ResetTest, ASecondResetInTheSameSecondTakesAFreshName) {
  const UserDirectories dirs = Dirs();
  fs::create_directories(dirs.data);
  // Takes the plain name for this second. Once the data directory is created again, the same time
  // would give a name that is already in use, hence the -2 below.
  ASSERT_TRUE(MoveAside(PlanReset(dirs, SomeTime())).ok());
  fs::create_directories(dirs.data);
  const std::vector<ResetMove> again = PlanReset(dirs, SomeTime());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].to, dirs.data + ".reset-20261225-103000-2");
  ASSERT_TRUE(MoveAside(again).ok());
  EXPECT_TRUE(fs::exists(again[0].to));
}

TEST_F(ResetTest, OneDirectoryForAllIsMovedOnce) {
  const std::string one = dir_ / "run";
  fs::create_directories(one);
  // Data and cache are the same path here. A second entry would fail when carried out, because the
  // first move has already taken the directory away.
  const std::vector<ResetMove> moves = PlanReset({one, one, one + "/paseo.conf"}, SomeTime());
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].what, "data");
}

TEST_F(ResetTest, AMoveThatFailsSaysWhichAndWhy) {
  // Built by hand, because PlanReset would not list a directory that is absent.
  const std::vector<ResetMove> moves = {{"data", dir_ / "absent", dir_ / "absent.reset"}};
  platform::Status moved = MoveAside(moves);
  ASSERT_FALSE(moved.ok());
  EXPECT_NE(moved.error().message.find("cannot move " + (dir_ / "absent")), std::string::npos)
      << moved.error().message;
}

}  // namespace
}  // namespace app
