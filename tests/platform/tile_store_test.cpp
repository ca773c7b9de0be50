/*
 * Checks a tile cache on disk that works within a byte budget: what is written can be read back by
 * a later store on the same directory, the least recently used tiles go first, and files that do
 * not match their key are not returned. A new run is played by destroying one DiskTileStore and
 * opening another on the same path. The expected sizes count the key, one separating byte and the
 * tile itself.
 */
#include "platform/tile_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/temp_dir.hpp"

namespace platform {
namespace {

std::vector<std::uint8_t> Bytes(char fill, std::size_t n = 100) {
  return std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(fill));
}

// Every key here is 10 characters, so each kept tile takes 10 + 1 + 100 bytes.
constexpr std::uint64_t kThreeTiles = 3 * 111;

TEST(DiskTileStoreTest, KeptTilesAreReadBackAlsoByTheNextRun) {
  platform_test::TempDir dir;
  {
    DiskTileStore store(dir / "Tiles", kThreeTiles);
    EXPECT_EQ(store.Read("http://a/1"), std::nullopt);  // nothing yet, no directory yet
    ASSERT_TRUE(store.Write("http://a/1", Bytes('a')).ok());
    EXPECT_EQ(store.Read("http://a/1"), Bytes('a'));
    EXPECT_EQ(store.Read("http://a/2"), std::nullopt);
  }
  DiskTileStore again(dir / "Tiles", kThreeTiles);
  EXPECT_EQ(again.Read("http://a/1"), Bytes('a'));
  EXPECT_EQ(again.bytes_held(), 111u);
}

TEST(DiskTileStoreTest, TheLeastRecentlyUsedGoFirstAcrossRuns) {
  platform_test::TempDir dir;
  {
    DiskTileStore store(dir / "Tiles", kThreeTiles);
    for (char c : {'a', 'b', 'c'})
      ASSERT_TRUE(store.Write(std::string("http://t/") + c, Bytes(c)).ok());
    // Reading counts as use: the order changes from a, b, c to b, c, a, so writing d pushes out b.
    // Without this read a would go.
    ASSERT_TRUE(store.Read("http://t/a"));  // a is now used after b and c
    ASSERT_TRUE(store.Write("http://t/d", Bytes('d')).ok());
    EXPECT_EQ(store.Read("http://t/b"), std::nullopt);
    EXPECT_EQ(store.tiles_held(), 3u);
    EXPECT_LE(store.bytes_held(), kThreeTiles);
  }
  // Left in use order c, a, d: the next run evicts c first.
  DiskTileStore again(dir / "Tiles", kThreeTiles);
  // The three tiles left behind already fill the 333 bytes, so a fourth of 111 forces one out.
  ASSERT_TRUE(again.Write("http://t/e", Bytes('e')).ok());
  EXPECT_EQ(again.Read("http://t/c"), std::nullopt);
  for (char c : {'a', 'd', 'e'}) EXPECT_EQ(again.Read(std::string("http://t/") + c), Bytes(c)) << c;
  // Counting the directory's entries shows that evicted tiles lose their files too, not just their
  // place in the store's books.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Tiles"),
                          std::filesystem::directory_iterator()),
            3);
}

TEST(DiskTileStoreTest, RewritingAKeyReplacesItsTileAndItsShare) {
  platform_test::TempDir dir;
  DiskTileStore store(dir / "Tiles", kThreeTiles);
  ASSERT_TRUE(store.Write("http://t/a", Bytes('a')).ok());
  // The new share is 10 + 1 + 50 = 61 bytes; adding it to the old one instead of replacing it
  // would give 172.
  ASSERT_TRUE(store.Write("http://t/a", Bytes('z', 50)).ok());
  EXPECT_EQ(store.Read("http://t/a"), Bytes('z', 50));
  EXPECT_EQ(store.bytes_held(), 61u);
}

TEST(DiskTileStoreTest, DamagedOrForeignFilesAndOversizedTilesAreRefused) {
  platform_test::TempDir dir;
  DiskTileStore store(dir / "Tiles", kThreeTiles);
  ASSERT_TRUE(store.Write("http://t/a", Bytes('a')).ok());
  ASSERT_TRUE(store.Write("http://t/b", Bytes('b')).ok());
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(dir / "Tiles"))
    files.push_back(f.path());
  ASSERT_EQ(files.size(), 2u);
  {
    std::ofstream(files[0], std::ios::trunc) << "http://t/";  // cut inside its key
    std::ofstream(files[1], std::ios::trunc) << "http://x/b\nnot this key's tile";
  }
  EXPECT_EQ(store.Read("http://t/a"), std::nullopt);
  EXPECT_EQ(store.Read("http://t/b"), std::nullopt);

  // With its key this tile needs 10 + 1 + 333 = 344 bytes, more than the whole budget, so evicting
  // could not make room. The two damaged tiles still count as held.
  EXPECT_FALSE(store.Write("http://t/c", Bytes('c', kThreeTiles)).ok());
  EXPECT_EQ(store.tiles_held(), 2u);  // nothing was evicted for it
}

}  // namespace
}  // namespace platform
