/*
 * Tests the file layer against a real temporary directory: where user data goes, how files are
 * written and read, and how directories are made. Failures come back as results to be checked, not
 * as exceptions. Several tests list the directory afterwards, because a write must leave neither
 * temporary files nor partial ones behind.
 */
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/platform/scoped_env.hpp"
#include "tests/platform/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform_test::TempDir;

using platform_test::ScopedEnv;

TEST(DefaultUserDirectories, FollowTheXdgRules) {
  using Find = platform::Result<std::string> (*)();
  struct Case {
    const char* name;
    const char* variable;
    Find find;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An absolute XDG path wins, with the app's folder added: /data/xdg gives /data/xdg/paseo. An
  // unset, empty or relative value is ignored and the path is built from HOME, so rel/dir gives
  // /home/ana/.local/share/paseo. A null pointer in the table means unset.
  const Case cases[] = {
      {"data xdg set", "XDG_DATA_HOME", platform::DefaultDataDirectory, "/data/xdg", "/home/ana",
       "/data/xdg/paseo"},
      {"data xdg unset", "XDG_DATA_HOME", platform::DefaultDataDirectory, nullptr, "/home/ana",
       "/home/ana/.local/share/paseo"},
      {"data xdg empty", "XDG_DATA_HOME", platform::DefaultDataDirectory, "", "/home/ana",
       "/home/ana/.local/share/paseo"},
      {"data xdg relative", "XDG_DATA_HOME", platform::DefaultDataDirectory, "rel/dir", "/home/ana",
       "/home/ana/.local/share/paseo"},
      {"cache xdg set", "XDG_CACHE_HOME", platform::DefaultCacheDirectory, "/tmp/c", "/home/ana",
       "/tmp/c/paseo"},
      {"cache xdg unset", "XDG_CACHE_HOME", platform::DefaultCacheDirectory, nullptr, "/home/ana",
       "/home/ana/.cache/paseo"},
      {"config xdg set", "XDG_CONFIG_HOME", platform::DefaultConfigDirectory, "/etc/x", "/home/ana",
       "/etc/x/paseo"},
      {"config xdg relative", "XDG_CONFIG_HOME", platform::DefaultConfigDirectory, "conf",
       "/home/ana", "/home/ana/.config/paseo"},
  };
  for (const Case& c : cases) {
    // Both variables are set anew in each round, so the result does not depend on the environment
    // of the person running the tests.
    ScopedEnv xdg(c.variable, c.xdg);
    ScopedEnv home("HOME", c.home);
    auto directory = c.find();
    ASSERT_TRUE(directory.ok()) << c.name;
    EXPECT_EQ(*directory, c.expected) << c.name;
  }
}

class FilesTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
  // Must stay below dir_, since members are initialised in declaration order and this one reads
  // its path. The added slash is what the first test expects to see removed.
  platform::Files files_{dir_.path() + "/"};
};

TEST_F(FilesTest, DataPathHasNoTrailingSlash) {
  EXPECT_EQ(files_.data_directory(), dir_.path());
}

TEST_F(FilesTest, WrittenBytesReadBackExactly) {
  // Zero bytes, a newline and a carriage return would expose any handling of the data as a C
  // string or as text.
  Bytes bytes = {0, 1, 2, 255, 0, '\n', 13};
  std::string path = dir_ / "a.bin";
  ASSERT_TRUE(files_.WriteAllBytes(path, bytes).ok());
  EXPECT_TRUE(files_.FileExists(path));
  EXPECT_EQ(*files_.ReadAllBytes(path), bytes);
  // Writing no bytes empties the existing file and is not an error; reading it back succeeds as
  // well.
  ASSERT_TRUE(files_.WriteAllBytes(path, {}).ok());
  EXPECT_TRUE(files_.ReadAllBytes(path)->empty());
}

TEST_F(FilesTest, WriteReplacesTheFileInsteadOfRewritingIt) {
  std::string path = dir_ / "picture.jpg";
  ASSERT_TRUE(files_.WriteAllText(path, "old content that is longer").ok());
  // A second name for the old file: rewriting in place would change what it shows.
  ASSERT_EQ(::link(path.c_str(), (dir_ / "old-view").c_str()), 0);
  ASSERT_TRUE(files_.WriteAllText(path, "new").ok());
  EXPECT_EQ(*files_.ReadAllBytes(path), (Bytes{'n', 'e', 'w'}));
  // The hard link still leads to the old content, which shows that the name was moved to a new
  // file.
  auto old_view = files_.ReadAllBytes(dir_ / "old-view");
  EXPECT_EQ(std::string(old_view->begin(), old_view->end()), "old content that is longer");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"old-view", "picture.jpg"}));  // no temporaries
}

TEST_F(FilesTest, WrittenFilesArePrivateToTheApp) {
  std::string path = dir_ / "private";
  ASSERT_TRUE(files_.WriteAllText(path, "x").ok());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, FailedWritesLeaveNothingBehind) {
  ASSERT_TRUE(files_.CreateDirectory(dir_ / "taken").ok());
  // One target fails because its parent is missing, the other because a directory already holds
  // the name.
  const std::string targets[] = {dir_ / "no-such-dir/file", dir_ / "taken"};
  for (const std::string& target : targets) {
    auto written = files_.WriteAllText(target, "data");
    EXPECT_FALSE(written.ok()) << target;
    EXPECT_FALSE(written.error().message.empty()) << target;
  }
  EXPECT_TRUE(files_.DirectoryExists(dir_ / "taken"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, ReadsOfWhatIsNotAFileAreErrors) {
  ASSERT_TRUE(files_.CreateDirectory(dir_ / "sub").ok());
  // A directory counts as no file: FileExists is false for it and reading it fails, just as for a
  // missing path.
  for (const std::string& path : {dir_ / "missing", dir_ / "sub"}) {
    EXPECT_FALSE(files_.ReadAllBytes(path).ok()) << path;
    EXPECT_FALSE(files_.FileExists(path)) << path;
  }
}

TEST_F(FilesTest, CreateDirectoryMakesParentsAndToleratesExisting) {
  // The trailing slash is kept on purpose; creating and checking must both accept it.
  std::string cache = files_.data_directory() + "/Cache/";
  EXPECT_FALSE(files_.DirectoryExists(cache));
  ASSERT_TRUE(files_.CreateDirectory(cache).ok());
  EXPECT_TRUE(files_.DirectoryExists(cache));
  EXPECT_TRUE(files_.CreateDirectory(cache).ok());
  ASSERT_TRUE(files_.CreateDirectory(dir_ / "a/b/c").ok());
  EXPECT_TRUE(files_.DirectoryExists(dir_ / "a/b"));
  // An existing directory is fine, but a plain file in the way is an error, both as the target
  // itself and as a parent of it.
  ASSERT_TRUE(files_.WriteAllText(dir_ / "plain", "x").ok());
  EXPECT_FALSE(files_.CreateDirectory(dir_ / "plain").ok());
  EXPECT_FALSE(files_.CreateDirectory(dir_ / "plain/below").ok());
}

}  // namespace
