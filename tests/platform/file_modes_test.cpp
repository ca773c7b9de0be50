// Everything the stores of platform/ make on disk is the visitor's own: files 0600 and folders
// 0700, whatever the umask lets through, and an earlier version's database that others could read
// is narrowed when it is opened.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/kept_replies.hpp"
#include "platform/local_clock.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"
#include "platform/tile_store.hpp"
#include "tests/platform/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// What others may do with an entry: nothing, for everything below the store's folder.
std::vector<std::string> OpenToOthers(const std::string& root) {
  std::vector<std::string> open;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    if ((info.st_mode & 077) != 0) open.push_back(entry.path().string());
  }
  return open;
}

struct Store {
  const char* name;
  // Makes the store under `dir` and writes something through it; false when it could not.
  std::function<bool(const std::string& dir)> use;
  const char* file;  // one file it must have made, relative to `dir`
};

void PrintTo(const Store& s, std::ostream* os) {
  *os << s.name;
}

const Store kStores[] = {
    {"Preferences",
     [](const std::string& dir) {
       auto prefs = platform::Preferences::Open(dir + "/preferences.sqlite3");
       return prefs.ok() && prefs->Set("key", "value").ok();
     },
     "preferences.sqlite3"},
    {"KeptReplies",
     [](const std::string& dir) {
       auto kept = platform::KeptReplies::Open(dir + "/kept.sqlite3");
       if (!kept.ok()) return false;
       (*kept)->Keep("form", "{\"STATUS\":0}", platform::LocalDateTime{});
       (*kept)->Flush();
       return (*kept)->failed_writes() == 0;
     },
     "kept.sqlite3"},
    {"ProtectedStorage",
     [](const std::string& dir) {
       platform::Files files(dir);
       if (!files.CreateDirectory(dir + "/protected").ok()) return false;
       auto secrets = platform::ProtectedStorage::Open(dir + "/protected");
       return secrets.ok() && secrets->Set("token", "secret").ok();
     },
     "protected/protected.key"},
    {"TileStoreAndItsIndex",
     [](const std::string& dir) {
       platform::DiskTileStore tiles(dir + "/Tiles", 1 << 20);
       const std::uint8_t bytes[] = {1, 2, 3};
       return tiles.Write("1/0/0", bytes).ok();
     },
     "Tiles.index.sqlite3"},
    {"Log",
     [](const std::string& dir) {
       platform::Log log;
       log.set_echo(platform::LogEcho::None);
       // Small enough that the file is rotated: the older file stays private too.
       if (!log.AlsoWriteToRotating(dir + "/paseo.log", 64).ok()) return false;
       for (int i = 0; i < 8; ++i) log.Write("a line of the log");
       return fs::exists(dir + "/paseo.log.1");
     },
     "paseo.log"},
};

class FileModesTest : public testing::TestWithParam<Store> {
 protected:
  void SetUp() override { old_umask_ = ::umask(022); }
  void TearDown() override { ::umask(old_umask_); }
  mode_t old_umask_ = 0;
};

TEST_P(FileModesTest, NothingIsOpenToOthers) {
  const Store& store = GetParam();
  platform_test::TempDir dir;
  ASSERT_TRUE(store.use(dir.path()));
  ASSERT_TRUE(fs::exists(dir / store.file));
  EXPECT_EQ(OpenToOthers(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, FileModesTest, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileModes, AnEarlierReadableDatabaseIsNarrowedWhenOpened) {
  platform_test::TempDir dir;
  const std::string path = dir / "preferences.sqlite3";
  {
    auto prefs = platform::Preferences::Open(path);
    ASSERT_TRUE(prefs.ok());
    ASSERT_TRUE(prefs->Set("key", "value").ok());
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  auto prefs = platform::Preferences::Open(path);
  ASSERT_TRUE(prefs.ok());
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(*prefs->Get("key"), "value");
}

}  // namespace
