// The tile loader against a tile server on loopback: what it asks for again, what a 304 keeps,
// what it keeps on disk with the server's validators, and what it says of a failing server.

#include "app/map_tiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/texture.hpp"
#include "platform/log.hpp"
#include "platform/tile_store.hpp"
#include "tests/platform/loopback_server.hpp"
#include "tests/platform/temp_dir.hpp"

namespace app {
namespace {

// The clock stands still, so the tests can compare freshness times exactly.
constexpr std::int64_t kNow = 1'800'000'000;   // the wall clock, in seconds
constexpr std::uint8_t kOld = 40, kNew = 200;  // the red of a tile's two versions

// Two by two RGBA pixels make 16 bytes, all 255 at first; bytes 0, 4, 8 and 12 then take the red.
// Equal reds must encode to equal bytes, since the tests compare stored files with a fresh
// encoding.
std::vector<std::uint8_t> TilePng(std::uint8_t red) {
  platform::Picture picture{2, 2, platform::PixelBytes(16, 255)};
  for (int i = 0; i < 4; ++i) picture.rgba[i * 4] = red;
  return platform::EncodePng(picture).value();
}

// A tile server whose tile is version `etag` (empty: it sends no validators) in `red`.
class MapTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.set_echo(platform::LogEcho::None);
    server_.server().set_keep_alive_max_count(1);
    // Runs on a server thread, hence the lock. The request is counted before the answer is chosen,
    // so a 503 or a 304 counts as well.
    server_.server().Get(
        R"(/t/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& q, httplib::Response& r) {
          std::lock_guard lock(mutex_);
          ++requests_;
          if_none_match_ = q.get_header_value("If-None-Match");
          if (failing_) {
            r.status = 503;
            return;
          }
          // Without an ETag no max-age is sent either, whatever max_age_ holds. Both headers are
          // set before the 304 returns, so an unchanged tile still gets a new freshness time.
          if (!etag_.empty()) {
            r.set_header("ETag", etag_);
            if (max_age_) r.set_header("Cache-Control", "max-age=" + std::to_string(*max_age_));
            if (if_none_match_ == etag_) {
              r.status = 304;
              return;
            }
          }
          // The huge body is 3,145,728 bytes of 'x', meant to exceed the tile cap.
          const std::vector<std::uint8_t> png =
              huge_ ? std::vector<std::uint8_t>(3u << 20, 'x') : TilePng(red_);
          r.set_content(std::string(png.begin(), png.end()), "image/png");
        });
    ASSERT_GT(server_.Start(), 0);
    config_.url_template = server_.Url("/t/{z}/{x}/{y}.png");
    // Measured on now_, which Until moves by 0.01 a pass, so a failed tile may be asked for again
    // after about ten passes.
    config_.retry_seconds = 0.1;
    config_.wall_seconds = [] { return kNow; };
  }

  // Made on first use, so a test can put tiles in the store and set up the server's answer before
  // the loader exists.
  MapTiles& Tiles() {
    if (!tiles_) tiles_ = std::make_unique<MapTiles>(http_, config_, &store_, &log_);
    return *tiles_;
  }
  // The store is keyed by the tile's full URL, so the tests must use this key to find what the
  // loader wrote.
  std::string Key(const platform::TileId& t) const { return TileUrl(config_.url_template, t); }

  // Frames until `done` (for at most `limit`), wanting `tile` in each as a shown view does.
  bool Until(const platform::TileId& tile, const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // Two clocks run here: real time limits the wait, while the loader sees only now_, which moves
    // by a fixed step each pass.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      Tiles().Want(tile, now_);
      if (done()) return true;
      http_.Wait(std::chrono::milliseconds(2));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker's turn
      // Finished replies are handed over first, so the loader's own poll can act on them in the
      // same pass.
      http_.Poll();
      Tiles().Poll(now_);
      now_ += 0.01;
    }
    return done();
  }
  // Frames until nothing is on its way.
  void Settle(const platform::TileId& tile) {
    // Time for a request that should not come.
    Until(tile, [&] { return false; }, std::chrono::milliseconds(100));
    // Asking busy() alone could end the wait at once, before a late request had begun.
    Until(tile, [&] { return !Tiles().busy(); });
  }
  // The first byte is the first pixel's red, which tells the two versions apart; -1 is no possible
  // red, so it means that no texture is held.
  int RedShown(const platform::TileId& tile) {
    std::shared_ptr<engine::Texture> held = Tiles().Held(tile);
    return held ? held->pixels()[0] : -1;
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Counts the lines instead of just finding one, so a test can tell a message said once from one
  // repeated. With no level given, lines of every level count.
  int LinesWith(std::string_view text,
                std::optional<platform::LogLevel> level = std::nullopt) const {
    const auto& lines = log_.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
      return line.text.find(text) != std::string::npos && (!level || line.level == *level);
    }));
  }

  platform_test::LoopbackServer<> server_;
  platform_test::TempDir dir_;
  platform::DiskTileStore store_{dir_ / "Tiles", 1 << 24};
  platform::Http http_;
  platform::Log log_;
  MapTilesConfig config_;
  // Declared after the store, the HTTP client and the log, so it is destroyed before the objects
  // it was given.
  std::unique_ptr<MapTiles> tiles_;
  // The loader's frame time, which starts at 0 and is unrelated to the wall clock in kNow.
  double now_ = 0;
  std::mutex mutex_;
  int requests_ = 0;
  // From the latest request only; empty when that request had no such header or none was made.
  std::string if_none_match_;
  std::string etag_;
  std::optional<int> max_age_;
  std::uint8_t red_ = kOld;
  bool failing_ = false;
  bool huge_ = false;
};

// One row gives the copy on disk and the server's version, then what should be asked, shown and
// kept.
struct StoredCase {
  const char* name;
  std::string stored_etag;  // empty: stored without validators
  std::int64_t fresh_until;
  std::string server_etag;
  int requests;            // made for the tile
  const char* asked_with;  // its If-None-Match
  int shown_red;
  std::string kept_etag;  // on disk afterwards
  bool fresh_again;       // the disk copy's freshness starts anew
};

class StoredTileTest : public MapTilesTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTileTest, IsAskedForAgainOnlyOnceItsFreshnessHasPassed) {
  const StoredCase& c = GetParam();
  const platform::TileId tile{5, 7, 11};
  const platform::TileValidators stored{c.stored_etag, "", c.fresh_until};
  ASSERT_TRUE(store_.Write(Key(tile), TilePng(kOld), stored).ok());
  etag_ = c.server_etag;
  // The server would draw the new red in every case. If the old one is still shown after a
  // request, the 304 must have kept the disk copy.
  red_ = kNew;
  max_age_ = 600;

  ASSERT_TRUE(Until(tile, [&] { return Tiles().state(tile) == TileState::kReady; }));
  EXPECT_EQ(RedShown(tile), kOld);  // from disk at once, whatever comes after
  Settle(tile);
  EXPECT_EQ(Requests(), c.requests);
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(if_none_match_, c.asked_with);
  }
  EXPECT_EQ(RedShown(tile), c.shown_red);
  std::optional<platform::StoredTile> kept = store_.Read(Key(tile));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->bytes, TilePng(static_cast<std::uint8_t>(c.shown_red)));
  EXPECT_EQ(kept->validators.etag, c.kept_etag);
  // A 304 renews the time as a full reply does: kNow - 5 becomes kNow + 600. With no request made,
  // the stored time must stay as it was.
  EXPECT_EQ(kept->validators.fresh_until, c.fresh_again ? kNow + 600 : stored.fresh_until);
}

// ExpiredAndChanged expires at exactly kNow, which pins the boundary: a copy is no longer fresh in
// the very second it names. WithoutValidators has a time long past, yet is not asked for, as there
// is nothing to ask with.
INSTANTIATE_TEST_SUITE_P(Cases, StoredTileTest,
                         ::testing::Values(StoredCase{"Fresh", "\"v1\"", kNow + 5, "\"v2\"", 0, "",
                                                      kOld, "\"v1\"", false},
                                           StoredCase{"ExpiredAndUnchanged", "\"v1\"", kNow - 5,
                                                      "\"v1\"", 1, "\"v1\"", kOld, "\"v1\"", true},
                                           StoredCase{"ExpiredAndChanged", "\"v1\"", kNow, "\"v2\"",
                                                      1, "\"v1\"", kNew, "\"v2\"", true},
                                           StoredCase{"WithoutValidators", "", 0, "\"v2\"", 0, "",
                                                      kOld, "", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MapTilesTest, ADownloadedTileIsKeptWithTheServersValidatorsAndFreshness) {
  struct Case {
    const char* etag;
    std::optional<int> max_age;
    std::int64_t fresh_until;
  } cases[] = {
      {"\"v1\"", 60, kNow + 60},
      {"\"v1\"", std::nullopt, kNow + config_.default_fresh_seconds},
      {"", 60, 0},  // nothing to ask again with: kept for good
  };
  int z = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.etag);
    // Levels 4, 5 and 6 give each case a tile that is neither in memory nor on disk, so each one
    // is really downloaded.
    const platform::TileId tile{++z, 1, 1};
    etag_ = c.etag;
    max_age_ = c.max_age;
    ASSERT_TRUE(Until(tile, [&] { return Tiles().state(tile) == TileState::kReady; }));
    Settle(tile);
    std::optional<platform::StoredTile> kept = store_.Read(Key(tile));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->validators.etag, c.etag);
    EXPECT_EQ(kept->validators.fresh_until, c.fresh_until);
  }
}

TEST_F(MapTilesTest, AFailingServerIsSaidOnceUntilItAnswersAgain) {
  failing_ = true;
  // Six different tiles each fail, yet the log may hold just one line about the server.
  for (int x = 0; x < 6; ++x) {
    const platform::TileId tile{4, x, 2};
    ASSERT_TRUE(Until(tile, [&] { return Tiles().state(tile) == TileState::kFailed; }));
  }
  EXPECT_EQ(LinesWith("the tile server fails"), 1);
  EXPECT_EQ(LinesWith("HTTP status 503"), 1);

  failing_ = false;
  // Each later step takes a tile not asked for before, so no earlier failure's retry delay holds
  // it up.
  const platform::TileId good{4, 9, 2};
  ASSERT_TRUE(Until(good, [&] { return Tiles().state(good) == TileState::kReady; }));
  EXPECT_EQ(LinesWith("the tile server answers again"), 1);
  failing_ = true;
  const platform::TileId again{4, 10, 2};
  ASSERT_TRUE(Until(again, [&] { return Tiles().state(again) == TileState::kFailed; }));
  // The count covers the whole log: one line from the first outage and one from this, as the good
  // answer in between lets the failure be reported anew.
  EXPECT_EQ(LinesWith("the tile server fails"), 2);
}

TEST_F(MapTilesTest, ATileLargerThanItsCapFailsWithALogLine) {
  huge_ = true;
  const platform::TileId tile{2, 1, 1};
  ASSERT_TRUE(Until(tile, [&] { return Tiles().state(tile) == TileState::kFailed; }));
  EXPECT_EQ(
      LinesWith(Key(tile) + ": the reply is larger than " + std::to_string(platform::kTileCap),
                platform::LogLevel::Error),
      1);
  // Nothing may reach the disk, or a later run would find the refused reply there.
  EXPECT_FALSE(store_.Read(Key(tile)));
}

}  // namespace
}  // namespace app
