/*
 * Exercises a folder of files held within a byte budget, with an index beside it that keeps the
 * order of use between runs. A writer reserves a name, writes the file and then reports it as
 * added or releases it; while reserved, the file must not be removed. Each cache starts with
 * upkeep that compares the index with the folder, and may still be busy after construction, so
 * tests call WaitIdle before looking at the disk or the counts. A restart is played by building
 * another cache over the same folder.
 */
#include "platform/bounded_file_cache.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/platform/temp_dir.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 100;
// The usual budget: a fourth file of the usual size pushes out exactly one.
constexpr std::uint64_t kThreeFiles = 3 * kSize;

// The file `name` written as its owner would: reserved, written, added.
void Put(BoundedFileCache& cache, const std::string& name, std::uint64_t size = kSize) {
  // An output stream does not create folders, so without this the first write would fail silently.
  fs::create_directories(cache.directory());
  cache.Reserve(name);
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before it is reported as added.
  std::ofstream(cache.PathOf(name), std::ios::binary) << std::string(size, 'x');
  cache.Added(name, size);
}

void WriteRaw(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class BoundedFileCacheTest : public testing::Test {
 protected:
  // A folder inside the temporary one, because the index is kept next to the cache folder and not
  // in it.
  std::string Folder() const { return dir_ / "Cache"; }
  bool OnDisk(const std::string& name) const { return fs::exists(Folder() + "/" + name); }
  platform_test::TempDir dir_;
};

TEST_F(BoundedFileCacheTest, TheLeastRecentlyUsedGoFirstAndTheOrderSurvivesARestart) {
  {
    BoundedFileCache cache(Folder(), kThreeFiles);
    cache.WaitIdle();
    for (const char* name : {"a", "b", "c"}) Put(cache, name);
    // The order is now b, c, a. Adding d makes 400 bytes against a budget of 300, so b alone has
    // to go.
    cache.Used("a");  // a hit counts as use: b is now the oldest
    Put(cache, "d");
    cache.WaitIdle();
    EXPECT_FALSE(cache.Holds("b"));
    EXPECT_FALSE(OnDisk("b"));
    EXPECT_EQ(cache.files_held(), 3u);
    EXPECT_EQ(cache.bytes_held(), kThreeFiles);
  }
  // Left in use order c, a, d.
  BoundedFileCache again(Folder(), kThreeFiles);
  again.WaitIdle();
  EXPECT_EQ(again.start_upkeep().files, 3u);
  // Only the saved order can tell that c is the oldest here: this cache has seen no use of a, c or
  // d itself.
  Put(again, "e");
  again.WaitIdle();
  EXPECT_FALSE(OnDisk("c"));
  for (const char* name : {"a", "d", "e"}) {
    EXPECT_TRUE(again.Holds(name)) << name;
    EXPECT_TRUE(OnDisk(name)) << name;
  }
}

TEST_F(BoundedFileCacheTest, ABudgetLoweredBetweenRunsIsMetAtTheStart) {
  {
    BoundedFileCache cache(Folder(), 10 * kSize);
    cache.WaitIdle();
    for (const char* name : {"a", "b", "c", "d"}) Put(cache, name);
    // Left in the order b, c, d, a at 400 bytes. The next start allows 200, so it has to evict b
    // and c without any new file being added.
    cache.Used("a");
  }
  BoundedFileCache smaller(Folder(), 2 * kSize);
  smaller.WaitIdle();
  EXPECT_EQ(smaller.start_upkeep().evicted, 2u);
  EXPECT_TRUE(smaller.Holds("a"));
  EXPECT_TRUE(smaller.Holds("d"));
  EXPECT_FALSE(OnDisk("b"));
  EXPECT_FALSE(OnDisk("c"));
  EXPECT_LE(smaller.bytes_held(), 2 * kSize);
}

TEST_F(BoundedFileCacheTest, AtTheStartOrphansGoAndEntriesWithoutAFileAreDropped) {
  {
    BoundedFileCache cache(Folder(), kThreeFiles);
    cache.WaitIdle();
    Put(cache, "a");
    Put(cache, "b");
  }
  // The folder is changed behind the cache's back between runs: an entry loses its file and a file
  // appears that has no entry.
  fs::remove(Folder() + "/a");
  WriteRaw(Folder() + "/orphan.jpg", "named by no entry");
  fs::create_directory(Folder() + "/a folder");  // not a file: left alone

  BoundedFileCache again(Folder(), kThreeFiles);
  again.WaitIdle();
  const BoundedFileCache::StartUpkeep upkeep = again.start_upkeep();
  EXPECT_TRUE(upkeep.done);
  EXPECT_EQ(upkeep.entries_dropped, 1u);
  EXPECT_EQ(upkeep.orphans_removed, 1u);
  EXPECT_EQ(upkeep.files, 1u);
  EXPECT_FALSE(again.Holds("a"));
  EXPECT_TRUE(again.Holds("b"));
  EXPECT_FALSE(OnDisk("orphan.jpg"));
  EXPECT_TRUE(OnDisk("b"));
  EXPECT_TRUE(fs::is_directory(Folder() + "/a folder"));
  // The dropped entry's bytes must leave the total too, or the budget would shrink for good.
  EXPECT_EQ(again.bytes_held(), kSize);
}

TEST_F(BoundedFileCacheTest, AFileBeingWrittenIsNeverRemoved) {
  {
    // This first run leaves an index behind. Without one, the next start would keep the files it
    // finds instead of treating them as orphans.
    BoundedFileCache cache(Folder(), kThreeFiles);
    cache.WaitIdle();
    Put(cache, "a");
  }
  // An atomic write's temporary, being written now, and one a write left an hour and more ago.
  WriteRaw(Folder() + "/.b.Xq12ab", "half");
  WriteRaw(Folder() + "/.c.Zz99zz", "left behind");
  // Age is what tells the two temporaries apart, so the leftover is dated back by hand.
  fs::last_write_time(Folder() + "/.c.Zz99zz",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  BoundedFileCache cache(Folder(), kThreeFiles);
  cache.WaitIdle();
  EXPECT_TRUE(OnDisk(".b.Xq12ab"));
  EXPECT_FALSE(OnDisk(".c.Zz99zz"));

  // A name being written again (a tile's key rewritten) survives its eviction and its forgetting.
  cache.Reserve("a");
  // a and b together fill the 300 bytes. With c the total is 500, so a leaves the count (400) and
  // then b (200). Only b's file may go, as a is reserved.
  Put(cache, "b", 2 * kSize);
  Put(cache, "c", 2 * kSize);  // a and then b go for it
  cache.Forget("a");
  cache.WaitIdle();
  EXPECT_FALSE(cache.Holds("a"));
  EXPECT_TRUE(OnDisk("a"));
  EXPECT_FALSE(OnDisk("b"));
  // Reporting the write brings a back into the cache: 100 bytes beside c's 200, just within the
  // budget.
  cache.Added("a", kSize);
  cache.WaitIdle();
  EXPECT_TRUE(cache.Holds("a"));
  EXPECT_TRUE(OnDisk("a"));

  // Released without being added: removed like any other orphan at the next start.
  cache.Reserve("d");
  WriteRaw(Folder() + "/d", "a write that failed half way");
  cache.Release("d");
  BoundedFileCache next(Folder(), kThreeFiles);
  next.WaitIdle();
  EXPECT_FALSE(OnDisk("d"));
}

TEST_F(BoundedFileCacheTest, FilesOfAFolderWithoutAnIndexAreKeptInTheOrderTheyWereWritten) {
  // As an earlier version left them: files, no index.
  fs::create_directories(Folder());
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 3; ++i) {
    const std::string path = Folder() + "/" + std::to_string(i) + ".jpg";
    WriteRaw(path, std::string(kSize, 'x'));
    // The times are set 10, 9 and 8 minutes back so that the order does not rest on how finely the
    // file system stamps files written in quick succession.
    fs::last_write_time(path, now - std::chrono::minutes(10 - i));
  }
  BoundedFileCache cache(Folder(), kThreeFiles);
  cache.WaitIdle();
  EXPECT_EQ(cache.start_upkeep().orphans_removed, 0u);
  EXPECT_EQ(cache.files_held(), 3u);
  // The fourth file exceeds the budget, which shows whether the write times became the order of
  // use.
  Put(cache, "3.jpg");
  cache.WaitIdle();
  EXPECT_FALSE(OnDisk("0.jpg"));  // the oldest written
  EXPECT_TRUE(OnDisk("1.jpg"));
}

TEST_F(BoundedFileCacheTest, ADamagedIndexIsSetAsideAndItsFilesAreKept) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& index);
  } cases[] = {
      {"garbage", [](const std::string& p) { WriteRaw(p, std::string(4096, '\x5a')); }},
      {"truncated", [](const std::string& p) { fs::resize_file(p, 1000); }},
      {"a folder",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each kind of damage gets its own folder, so that a file set aside by one case cannot satisfy
    // the check of the next.
    platform_test::TempDir dir;
    const std::string folder = dir / "Cache";
    {
      BoundedFileCache cache(folder, kThreeFiles);
      cache.WaitIdle();
      Put(cache, "a");
      Put(cache, "b");
    }
    const std::string index = BoundedFileCache::IndexPathOf(folder);
    ASSERT_EQ(index, dir / "Cache.index.sqlite3");
    // SQLite can read pages from a leftover write-ahead log in place of those in the main file,
    // which could hide the damage. Removing a file that is not there is no error.
    for (const char* sidecar : {"-wal", "-shm"}) fs::remove(index + sidecar);
    c.damage(index);

    Log log;
    log.set_echo(LogEcho::None);
    {
      BoundedFileCache cache(folder, kThreeFiles);
      cache.WaitIdle();
      // Lines the cache produced while working are handed to the log only by this call, so it
      // follows WaitIdle.
      cache.ForwardLog(log);
      EXPECT_TRUE(cache.Holds("a"));
      EXPECT_TRUE(cache.Holds("b"));
      EXPECT_TRUE(fs::exists(folder + "/a"));
      // A further file goes through the new index, so the next start must count three.
      Put(cache, "c");
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("damaged file " + index), std::string::npos)
        << log.lines()[0].text;
    bool kept_aside = false;
    // The rest of the name varies, so only its beginning is compared.
    for (const auto& f : fs::directory_iterator(dir.path()))
      kept_aside |= f.path().filename().string().starts_with("Cache.index.sqlite3.damaged-");
    EXPECT_TRUE(kept_aside);

    // The next start reads the fresh index: nothing to set aside, the files all named.
    BoundedFileCache next(folder, kThreeFiles);
    next.WaitIdle();
    Log quiet;
    next.ForwardLog(quiet);
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_EQ(next.start_upkeep().files, 3u);
    EXPECT_EQ(next.start_upkeep().orphans_removed, 0u);
  }
}

TEST_F(BoundedFileCacheTest, UsesAndWritesBeforeTheStartsUpkeepEndAreKept) {
  {
    BoundedFileCache cache(Folder(), kThreeFiles);
    cache.WaitIdle();
    for (const char* name : {"a", "b", "c"}) Put(cache, name);
  }
  {
    // Straight after construction, while the upkeep may still be reading.
    BoundedFileCache cache(Folder(), kThreeFiles);
    // No WaitIdle comes first, on purpose: both calls must have the same effect whether or not the
    // upkeep has already read the index.
    cache.Used("a");
    cache.Forget("c");
    cache.WaitIdle();
    EXPECT_FALSE(cache.Holds("c"));
    EXPECT_FALSE(OnDisk("c"));
    // After the calls above the order is b, a. With d the cache is full at 300 bytes, and e then
    // pushes out b; had the use of a been lost, a would go instead.
    Put(cache, "d");
    Put(cache, "e");  // b is the oldest now
    cache.WaitIdle();
    EXPECT_FALSE(cache.Holds("b"));
    EXPECT_TRUE(cache.Holds("a"));
  }
}

TEST_F(BoundedFileCacheTest, ClearRemovesEveryFileButOneBeingWritten) {
  for (const bool after_the_upkeep : {true, false}) {
    SCOPED_TRACE(after_the_upkeep ? "after the start's upkeep" : "during it");
    {
      BoundedFileCache cache(Folder(), kThreeFiles);
      cache.WaitIdle();
      Put(cache, "a");
      Put(cache, "b");
    }
    BoundedFileCache cache(Folder(), kThreeFiles);
    // Clear has to give the same result when it is called while the start's upkeep may still be
    // running.
    if (after_the_upkeep) cache.WaitIdle();
    cache.Reserve("w");
    WriteRaw(Folder() + "/w", "being written");
    cache.Clear();
    cache.WaitIdle();
    EXPECT_EQ(cache.files_held(), 0u);
    EXPECT_FALSE(OnDisk("a"));
    EXPECT_FALSE(OnDisk("b"));
    EXPECT_TRUE(OnDisk("w"));
    // The size is the length of "being written", 13 bytes.
    cache.Added("w", 13);
    Put(cache, "c");
    cache.WaitIdle();
    BoundedFileCache next(Folder(), kThreeFiles);
    next.WaitIdle();
    EXPECT_EQ(next.start_upkeep().files, 2u);
    EXPECT_EQ(next.start_upkeep().entries_dropped, 0u);
    EXPECT_TRUE(next.Holds("w"));
    EXPECT_TRUE(next.Holds("c"));
    // Empties the cache for the second pass, which uses the same folder.
    next.Clear();
  }
}

}  // namespace
}  // namespace platform
