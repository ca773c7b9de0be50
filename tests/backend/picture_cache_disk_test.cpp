// The picture cache across starts: entries that name their file relative to the data directory
// (so the directory can be moved or opened from another folder), earlier versions' full paths,
// and the bound on the files.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/picture_cache.hpp"
#include "platform/bounded_file_cache.hpp"
#include "tests/backend/picture_fixture.hpp"

namespace backend_test {
namespace {

namespace fs = std::filesystem;

class PictureDiskTest : public PictureTest {
 protected:
  ~PictureDiskTest() override {
    if (!working_directory_.empty()) fs::current_path(working_directory_);
  }
  // Loads each picture into the widget; true when all came.
  bool Load(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      widget_->texture.reset();
      SetImage(PictureUrl(name), widget_);
      if (!Settle() || !widget_->texture) return false;
    }
    return true;
  }
  // Picture downloads that a load of each of `names` in a new run makes.
  int DownloadsOfANewRun(std::initializer_list<const char*> names) {
    NewRun();
    server().ClearRequestLog();
    EXPECT_TRUE(Load(names));
    return PictureRequests();
  }
  // The data directory is reached from now on through `directory`.
  void ReachDataDirectoryAs(const std::string& directory) { data_directory_ = directory; }
  void RememberWorkingDirectory() {
    if (working_directory_.empty()) working_directory_ = fs::current_path();
  }
  fs::path working_directory_;
};

TEST_F(PictureDiskTest, EntriesNameTheirFileWithinTheDataDirectory) {
  ASSERT_TRUE(Load({"place-1.jpg", "place-2.jpg"}));
  EXPECT_EQ(Entry(PictureUrl("place-1.jpg"))->rfind("Cache/", 0), 0u);

  // Moved elsewhere, then opened from another working directory through a relative path.
  const std::string moved = data_directory_ + ".moved";
  fs::rename(data_directory_, moved);
  ReachDataDirectoryAs(moved);
  EXPECT_EQ(DownloadsOfANewRun({"place-1.jpg", "place-2.jpg"}), 0);

  RememberWorkingDirectory();
  const fs::path parent = fs::path(moved).parent_path();
  fs::current_path(parent);
  ReachDataDirectoryAs(fs::path(moved).filename().string());
  EXPECT_EQ(DownloadsOfANewRun({"place-1.jpg", "place-2.jpg"}), 0);
  fs::current_path("/");
  ReachDataDirectoryAs(fs::relative(moved, "/").string());
  EXPECT_EQ(DownloadsOfANewRun({"place-1.jpg", "place-2.jpg"}), 0);
  EXPECT_EQ(CacheFiles().size(), 2u);

  fs::current_path(working_directory_);
  ReachDataDirectoryAs(moved);
  NewRun();  // the fixture removes data_directory_, now the moved one
}

// An earlier version wrote the path it was given: absolute, or relative to the folder it was
// started in. Those that name a file of this cache are used and written again in this version's
// form; those that point anywhere else are a miss.
TEST_F(PictureDiskTest, AnEarlierVersionsFullPathsAreUsedWhenTheyNameThisCache) {
  const std::string url = PictureUrl("place-3.jpg");
  ASSERT_TRUE(Load({"place-3.jpg"}));
  const std::string value = *Entry(url);
  const std::string file = FileOf(url);
  RememberWorkingDirectory();
  fs::current_path(data_directory_);
  struct Case {
    const char* name;
    std::string stored;
    int downloads;
  } cases[] = {
      {"absolute", file, 0},
      {"relative to the folder the earlier run started in", "./" + value, 0},
      {"through a link to the data directory", data_directory_ + "-link/" + value, 0},
      {"another directory's cache", data_directory_ + "-other/" + value, 1},
      {"not a path at all", "", 1},
  };
  fs::create_directory_symlink(data_directory_, data_directory_ + "-link");
  fs::create_directories(data_directory_ + "-other/Cache");
  fs::copy_file(file, data_directory_ + "-other/" + value);  // a good picture, but not ours
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(run().preferences.Set(url, c.stored).ok());
    EXPECT_EQ(DownloadsOfANewRun({"place-3.jpg"}), c.downloads);
    ASSERT_TRUE(Entry(url));
    EXPECT_EQ(Entry(url)->rfind("Cache/", 0), 0u) << *Entry(url);
    EXPECT_TRUE(fs::exists(FileOf(url)));
  }
  fs::current_path(working_directory_);
  fs::remove(data_directory_ + "-link");
  fs::remove_all(data_directory_ + "-other");
}

// The first start of this version finds an earlier version's files and full paths, and no index
// of the files: nothing is thrown away.
TEST_F(PictureDiskTest, AnUpgradeKeepsTheEarlierVersionsPictures) {
  ASSERT_TRUE(Load({"place-4.jpg", "place-5.jpg"}));
  for (const char* name : {"place-4.jpg", "place-5.jpg"}) {
    const std::string url = PictureUrl(name);
    ASSERT_TRUE(run().preferences.Set(url, FileOf(url)).ok());
  }
  run_.reset();
  const std::string index = platform::BoundedFileCache::IndexPathOf(CacheDir());
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(index + suffix);

  EXPECT_EQ(DownloadsOfANewRun({"place-4.jpg", "place-5.jpg"}), 0);
  EXPECT_EQ(CacheFiles().size(), 2u);
  EXPECT_EQ(rs_->picture_files->files_held(), 2u);
  EXPECT_EQ(Entry(PictureUrl("place-4.jpg"))->rfind("Cache/", 0), 0u);
}

TEST_F(PictureDiskTest, TheLeastRecentlyUsedPicturesGoFirstAcrossRuns) {
  ASSERT_TRUE(Load({"place-6.jpg", "place-7.jpg", "place-8.jpg"}));
  ASSERT_TRUE(Load({"place-6.jpg"}));  // a hit from memory counts as use too
  const std::uint64_t all = rs_->picture_files->bytes_held();
  ASSERT_GT(all, 0u);

  // The next start has room for all but one: the least recently used, place-7, goes.
  NewRun();
  rs_->picture_files = std::make_unique<platform::BoundedFileCache>(CacheDir(), all - 1);
  rs_->picture_files->WaitIdle();
  EXPECT_EQ(rs_->picture_files->start_upkeep().evicted, 1u);
  EXPECT_EQ(CacheFiles().size(), 2u);
  EXPECT_FALSE(fs::exists(FileOf(PictureUrl("place-7.jpg"))));
  server().ClearRequestLog();
  ASSERT_TRUE(Load({"place-6.jpg", "place-8.jpg"}));
  EXPECT_EQ(PictureRequests(), 0);
  // The one that went is downloaded again, and makes room by letting the oldest go.
  ASSERT_TRUE(Load({"place-7.jpg"}));
  EXPECT_EQ(PictureRequests(), 1);
  rs_->picture_files->WaitIdle();
  EXPECT_LE(rs_->picture_files->bytes_held(), all - 1);
  EXPECT_EQ(CacheFiles().size(), 2u);
}

TEST_F(PictureDiskTest, TheStartRemovesFilesNoEntryNamesAndEntriesWithoutAFile) {
  ASSERT_TRUE(Load({"place-9.jpg", "place-10.jpg"}));
  fs::remove(FileOf(PictureUrl("place-9.jpg")));
  std::ofstream(CacheDir() + "12345.jpg") << "a picture no entry names";
  const std::size_t held_before = rs_->picture_files->files_held();
  ASSERT_EQ(held_before, 2u);

  NewRun();
  const platform::BoundedFileCache::StartUpkeep upkeep = rs_->picture_files->start_upkeep();
  EXPECT_EQ(upkeep.orphans_removed, 1u);
  EXPECT_EQ(upkeep.entries_dropped, 1u);
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{
                              fs::path(FileOf(PictureUrl("place-10.jpg"))).filename().string()});
  server().ClearRequestLog();
  ASSERT_TRUE(Load({"place-9.jpg", "place-10.jpg"}));
  EXPECT_EQ(PictureRequests(), 1);
}

TEST_F(PictureDiskTest, ADamagedIndexStartsAfreshAndKeepsThePictures) {
  ASSERT_TRUE(Load({"place-11.jpg"}));
  run_.reset();
  const std::string index = platform::BoundedFileCache::IndexPathOf(CacheDir());
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(index + suffix);
  std::ofstream(index, std::ios::trunc) << std::string(2048, 'Z');

  EXPECT_EQ(DownloadsOfANewRun({"place-11.jpg"}), 0);
  rs_->picture_files->ForwardLog(run().log);
  EXPECT_TRUE(LoggedStart("damaged file " + index));
  EXPECT_EQ(DownloadsOfANewRun({"place-11.jpg"}), 0);
}

// A new version's first start clears the preferences, and with their entries go the files.
TEST_F(PictureDiskTest, ANewVersionsStartLetsThePictureFilesGo) {
  ASSERT_TRUE(Load({"place-12.jpg", "place-13.jpg"}));
  ASSERT_EQ(CacheFiles().size(), 2u);
  app_version_ = "99.0";
  NewRun();  // its version check has been answered
  rs_->picture_files->WaitIdle();
  EXPECT_TRUE(CacheFiles().empty());
  EXPECT_FALSE(Entry(PictureUrl("place-12.jpg")));
  server().ClearRequestLog();
  ASSERT_TRUE(Load({"place-12.jpg"}));
  EXPECT_EQ(PictureRequests(), 1);
  // The same version again keeps them.
  EXPECT_EQ(DownloadsOfANewRun({"place-12.jpg"}), 0);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

// An index file emptied (a zero-length file in its place) knows no file, as a missing one:
// every picture stays.
TEST_F(PictureDiskTest, AnEmptiedIndexKeepsThePictures) {
  ASSERT_TRUE(Load({"place-14.jpg", "place-15.jpg"}));
  run_.reset();
  const std::string index = platform::BoundedFileCache::IndexPathOf(CacheDir());
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(index + suffix);
  std::ofstream(index, std::ios::trunc).flush();
  ASSERT_EQ(fs::file_size(index), 0u);

  EXPECT_EQ(DownloadsOfANewRun({"place-14.jpg", "place-15.jpg"}), 0);
  EXPECT_EQ(CacheFiles().size(), 2u);
}

// Preferences that come back with no version at all (a foreign journal replayed over them, say)
// held no other version's entries: the version check clears them, but the files stay.
TEST_F(PictureDiskTest, PreferencesWithoutAVersionLeaveThePictureFiles) {
  ASSERT_TRUE(Load({"place-16.jpg", "place-17.jpg"}));
  ASSERT_TRUE(run().preferences.DeleteAll().ok());
  NewRun();
  rs_->picture_files->WaitIdle();
  EXPECT_EQ(CacheFiles().size(), 2u);
  EXPECT_EQ(rs_->picture_files->files_held(), 2u);
}

// A file where the pictures' folder should be fails every save of every run: the first start
// that finds it sets it aside, and pictures are kept again from then on.
TEST_F(PictureDiskTest, AFileInTheFoldersPlaceIsSetAsideOnce) {
  run_.reset();
  const std::string folder = data_directory_ + "/Cache";
  fs::remove_all(folder);
  std::ofstream(folder) << "not a folder";

  NewRun();
  ASSERT_TRUE(Load({"place-18.jpg"}));
  rs_->picture_files->ForwardLog(run().log);
  EXPECT_TRUE(
      LoggedStart("damaged file " + folder + ": not a folder; kept as " + folder + ".damaged-"));
  EXPECT_EQ(CacheFiles().size(), 1u);
  EXPECT_EQ(DownloadsOfANewRun({"place-18.jpg"}), 0);
  rs_->picture_files->ForwardLog(run().log);
  EXPECT_FALSE(LoggedStart("damaged file"));
}

}  // namespace
}  // namespace backend_test
