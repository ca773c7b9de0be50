/*
 * Checks a store that keeps tiles as files under a string key, within a budget of bytes. Each test
 * has a scratch directory of its own. The tests that speak of runs destroy one store and open
 * another on the same directory, so what the second one knows can only come from the files. Some
 * tests rewrite those files by hand to see that a read gives no tile when the key line does not
 * match or cannot be parsed.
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

// Drops the validators, so that a missing tile and a tile's content can both be compared in one
// expectation.
std::optional<std::vector<std::uint8_t>> BytesOf(std::optional<StoredTile> tile) {
  if (!tile) return std::nullopt;
  return std::move(tile->bytes);
}

// Every key here is 10 characters, so each kept tile takes 10 + 1 + 100 bytes.
constexpr std::uint64_t kThreeTiles = 3 * 111;

TEST(DiskTileStoreTest, KeptTilesAreReadBackAlsoByTheNextRun) {
  platform_test::TempDir dir;
  {
    DiskTileStore store(dir / "Tiles", kThreeTiles);
    EXPECT_EQ(BytesOf(store.Read("http://a/1")), std::nullopt);  // nothing yet, no directory yet
    ASSERT_TRUE(store.Write("http://a/1", Bytes('a')).ok());
    EXPECT_EQ(BytesOf(store.Read("http://a/1")), Bytes('a'));
    EXPECT_EQ(BytesOf(store.Read("http://a/2")), std::nullopt);
  }
  DiskTileStore again(dir / "Tiles", kThreeTiles);
  EXPECT_EQ(BytesOf(again.Read("http://a/1")), Bytes('a'));
  EXPECT_EQ(again.bytes_held(), 111u);
}

TEST(DiskTileStoreTest, TheLeastRecentlyUsedGoFirstAcrossRuns) {
  platform_test::TempDir dir;
  {
    DiskTileStore store(dir / "Tiles", kThreeTiles);
    for (char c : {'a', 'b', 'c'})
      ASSERT_TRUE(store.Write(std::string("http://t/") + c, Bytes(c)).ok());
    ASSERT_TRUE(BytesOf(store.Read("http://t/a")));  // a is now used after b and c
    // A fourth tile would make 4 * 111 = 444 bytes against 333. The read above left the order b,
    // c, a, so b goes and 333 are held again.
    ASSERT_TRUE(store.Write("http://t/d", Bytes('d')).ok());
    EXPECT_EQ(BytesOf(store.Read("http://t/b")), std::nullopt);
    EXPECT_EQ(store.tiles_held(), 3u);
    EXPECT_LE(store.bytes_held(), kThreeTiles);
  }
  // Left in use order c, a, d: the next run evicts c first.
  DiskTileStore again(dir / "Tiles", kThreeTiles);
  ASSERT_TRUE(again.Write("http://t/e", Bytes('e')).ok());
  EXPECT_EQ(BytesOf(again.Read("http://t/c")), std::nullopt);
  for (char c : {'a', 'd', 'e'})
    EXPECT_EQ(BytesOf(again.Read(std::string("http://t/") + c)), Bytes(c)) << c;
  // Counts the files themselves: evicted tiles are gone from the disk, and the store keeps no
  // other file beside the tiles.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Tiles"),
                          std::filesystem::directory_iterator()),
            3);
}

TEST(DiskTileStoreTest, RewritingAKeyReplacesItsTileAndItsShare) {
  platform_test::TempDir dir;
  DiskTileStore store(dir / "Tiles", kThreeTiles);
  ASSERT_TRUE(store.Write("http://t/a", Bytes('a')).ok());
  ASSERT_TRUE(store.Write("http://t/a", Bytes('z', 50)).ok());
  EXPECT_EQ(BytesOf(store.Read("http://t/a")), Bytes('z', 50));
  // The key and its separator take 10 + 1 and the new content 50; the 111 bytes of the first tile
  // are given back.
  EXPECT_EQ(store.bytes_held(), 61u);
}

TEST(DiskTileStoreTest, DamagedOrForeignFilesAndOversizedTilesAreRefused) {
  platform_test::TempDir dir;
  DiskTileStore store(dir / "Tiles", kThreeTiles);
  ASSERT_TRUE(store.Write("http://t/a", Bytes('a')).ok());
  ASSERT_TRUE(store.Write("http://t/b", Bytes('b')).ok());
  // The directory lists its files in no fixed order, so either key may own either file. The two
  // kinds of damage are chosen to be refused for both keys.
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(dir / "Tiles"))
    files.push_back(f.path());
  ASSERT_EQ(files.size(), 2u);
  {
    std::ofstream(files[0], std::ios::trunc) << "http://t/";  // cut inside its key
    std::ofstream(files[1], std::ios::trunc) << "http://x/b\nnot this key's tile";
  }
  EXPECT_EQ(BytesOf(store.Read("http://t/a")), std::nullopt);
  EXPECT_EQ(BytesOf(store.Read("http://t/b")), std::nullopt);

  // 10 + 1 + 333 bytes exceed the whole budget, so evicting everything would not make room.
  EXPECT_FALSE(store.Write("http://t/c", Bytes('c', kThreeTiles)).ok());
  EXPECT_EQ(store.tiles_held(), 2u);  // nothing was evicted for it
}

// The validators ride on the key's line; a tile written again without them is kept for good.
TEST(DiskTileStoreTest, ValidatorsAreKeptWithTheTileAcrossRuns) {
  platform_test::TempDir dir;
  const TileValidators validators{"\"v1\"", "Thu, 24 Dec 2026 10:00:00 GMT", 1798000000};
  {
    DiskTileStore store(dir / "Tiles", 1 << 20);
    ASSERT_TRUE(store.Write("http://t/a", Bytes('a'), validators).ok());
    ASSERT_TRUE(store.Write("http://t/b", Bytes('b')).ok());
    // A tab separates the fields of the key line, so these validators cannot be written there. The
    // tile is still kept, without them.
    ASSERT_TRUE(store.Write("http://t/c", Bytes('c'), {"bad\tetag", "", 5}).ok());
  }
  DiskTileStore again(dir / "Tiles", 1 << 20);
  std::optional<StoredTile> a = again.Read("http://t/a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bytes, Bytes('a'));
  EXPECT_EQ(a->validators, validators);
  for (const char* key : {"http://t/b", "http://t/c"}) {
    std::optional<StoredTile> kept = again.Read(key);
    ASSERT_TRUE(kept) << key;
    EXPECT_TRUE(kept->validators.empty()) << key;
    // The 5 given with the bad etag must be dropped along with it.
    EXPECT_EQ(kept->validators.fresh_until, 0) << key;
  }
  ASSERT_TRUE(again.Write("http://t/a", Bytes('z')).ok());
  EXPECT_TRUE(again.Read("http://t/a")->validators.empty());
}

TEST(DiskTileStoreTest, AKeyLineThatCannotBeReadIsNoTile) {
  platform_test::TempDir dir;
  DiskTileStore store(dir / "Tiles", 1 << 20);
  ASSERT_TRUE(store.Write("http://t/a", Bytes('a'), {"\"v1\"", "", 100}).ok());
  // One tile was written, so the first entry is its file.
  const auto file = std::filesystem::directory_iterator(dir / "Tiles")->path();
  // In turn: the last field missing, a time that is no number, an empty time, a line that never
  // ends, and a longer key that begins with the wanted one.
  for (const char* line : {"http://t/a\t\"v1\"\t\n", "http://t/a\t\"v1\"\t\tsoon\n",
                           "http://t/a\t\"v1\"\t\t\n", "http://t/a\t\"v1\"", "http://t/ab\n"}) {
    std::ofstream(file, std::ios::trunc | std::ios::binary) << line << "PNG";
    EXPECT_FALSE(store.Read("http://t/a").has_value()) << line;
  }
}

}  // namespace
}  // namespace platform
