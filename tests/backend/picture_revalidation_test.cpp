// A picture whose server sends validators is kept with them; once its freshness has passed, a
// later run shows it from disk and asks again with them, and a 304 keeps the file.

#include <gtest/gtest.h>

#include <mutex>

#include "engine/texture.hpp"
#include "platform/picture.hpp"
#include "tests/backend/picture_fixture.hpp"
#include "tests/platform/loopback_server.hpp"

namespace backend_test {
namespace {

// Drives the picture cache against a small local server whose handler answers 304 when the
// request's If-None-Match equals its current ETag and sends a freshly encoded PNG otherwise. Most
// tests first let one run download the picture, rewrite the expiry stored in its entry, and start
// a second run over the same data directory. The red of the first pixel then tells which version
// is on screen, and the handler's records tell what was asked.
constexpr std::uint8_t kOld = 40, kNew = 220;  // the red of the picture's two versions

// Sixteen RGBA pixels take 64 bytes, all 255 at first; the loop sets byte 0 of each, so kOld gives
// (40, 255, 255, 255). PNG is lossless, so Red() can compare exactly.
std::string PicturePng(std::uint8_t red) {
  platform::Picture picture{4, 4, platform::PixelBytes(64, 255)};
  for (int i = 0; i < 16; ++i) picture.rgba[i * 4] = red;
  const std::vector<std::uint8_t> png = platform::EncodePng(picture).value();
  return std::string(png.begin(), png.end());
}

// A picture server telling the version of its one picture, "v1" in kOld until told otherwise.
class PictureRevalidationTest : public PictureTest {
 protected:
  PictureRevalidationTest() {
    server_.server().set_keep_alive_max_count(1);
    server_.server().Get("/photo.png", [this](const httplib::Request& q, httplib::Response& r) {
      // The handler runs on a server thread while the test thread reads and changes the same
      // fields.
      std::lock_guard lock(mutex_);
      ++requests_;
      asked_with_ = q.get_header_value("If-None-Match");
      // Set before the 304 branch, so a 304 also carries the tag and a new 60-second lifetime.
      r.set_header("ETag", etag_);
      r.set_header("Cache-Control", "max-age=60");
      if (asked_with_ == etag_) {
        r.status = 304;
        return;
      }
      r.set_content(PicturePng(red_), "image/png");
    });
    server_.server().Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
      // One byte over the cap, the smallest body that is too large.
      r.set_content(std::string(platform::kPictureCap + 1, 'x'), "image/png");
    });
    server_.Start();
  }

  std::string Url() const { return server_.Url("/photo.png"); }
  // -1 stands for no texture and can't equal a byte value.
  int Red() const { return widget_->texture ? widget_->texture->pixels()[0] : -1; }
  // The first run's download, kept with validators that run out `fresh_for` seconds from now.
  void KeptFromAnEarlierRun(std::int64_t fresh_for) {
    SetImage(Url(), engine::Ref<engine::RawImage>(widget_));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Red(), kOld);
    const std::string key = backend::CacheKey(Url());
    platform::CacheValidators kept = backend::ValidatorsOfEntry(Entry(key).value_or(""));
    EXPECT_EQ(kept.etag, "\"v1\"");
    // Now plus the max-age of 60, with 5 seconds' slack for the time the load took.
    EXPECT_NEAR(static_cast<double>(kept.fresh_until), platform::WallSeconds() + 60, 5);
    // Moves the expiry instead of waiting for it: -10 makes the entry ten seconds stale.
    kept.fresh_until = platform::WallSeconds() + fresh_for;
    ASSERT_TRUE(backend::RefreshEntry(services(), key, kept).ok());
    // Empties the memory map, so the next load must start from the disk entry; widget_ and rs_
    // point to new objects afterwards.
    NewRun();
    std::lock_guard lock(mutex_);
    requests_ = 0;
    asked_with_.clear();
  }
  // Built anew on each call, because NewRun() replaces the objects these pointers refer to.
  backend::PictureServices services() {
    return {&run().http, &run().preferences,      &run().files, nullptr, &run().log,
            nullptr,     rs_->picture_files.get()};
  }

  platform_test::LoopbackServer<> server_;
  // Guards the four fields below it.
  std::mutex mutex_;
  int requests_ = 0;
  std::string asked_with_;
  std::string etag_ = "\"v1\"";
  std::uint8_t red_ = kOld;
};

TEST_F(PictureRevalidationTest, AFreshPictureIsShownFromDiskWithoutAsking) {
  KeptFromAnEarlierRun(3600);
  SetImage(Url(), engine::Ref<engine::RawImage>(widget_));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Red(), kOld);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(requests_, 0);
}

TEST_F(PictureRevalidationTest, AnExpiredPictureIsAskedForAgainAndA304KeepsItsFile) {
  KeptFromAnEarlierRun(-10);
  const std::string key = backend::CacheKey(Url());
  const std::string file = FileOf(key);
  ASSERT_FALSE(file.empty());  // the entry names its file, validators and all
  SetImage(Url(), engine::Ref<engine::RawImage>(widget_));
  // Checked before Settle() polls for any reply.
  EXPECT_EQ(Red(), kOld);  // from disk at once
  ASSERT_TRUE(Settle());
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(requests_, 1);
    EXPECT_EQ(asked_with_, "\"v1\"");
  }
  EXPECT_EQ(Red(), kOld);
  EXPECT_EQ(FileOf(key), file);
  const platform::CacheValidators kept = backend::ValidatorsOfEntry(Entry(key).value_or(""));
  EXPECT_EQ(kept.etag, "\"v1\"");
  // It was ten seconds past; the 304's max-age moved it ahead.
  EXPECT_GT(kept.fresh_until, platform::WallSeconds());
}

TEST_F(PictureRevalidationTest, AnExpiredPictureThatChangedIsReplacedOnScreenAndOnDisk) {
  KeptFromAnEarlierRun(-10);
  {
    // Scoped so the lock is released before Settle(): the handler needs the same mutex to answer.
    std::lock_guard lock(mutex_);
    etag_ = "\"v2\"";
    red_ = kNew;
  }
  const std::string key = backend::CacheKey(Url());
  SetImage(Url(), engine::Ref<engine::RawImage>(widget_));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Red(), kNew);
  EXPECT_EQ(backend::ValidatorsOfEntry(Entry(key).value_or("")).etag, "\"v2\"");
  // The next run shows the new version from disk.
  NewRun();
  SetImage(Url(), engine::Ref<engine::RawImage>(widget_));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Red(), kNew);
}

TEST_F(PictureRevalidationTest, APictureLargerThanTheCapIsNotKeptAndSaysSo) {
  const std::string url = server_.Url("/huge.png");
  SetImage(url, engine::Ref<engine::RawImage>(widget_));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->texture, nullptr);
  EXPECT_TRUE(
      LoggedStart(url + ": the reply is larger than " + std::to_string(platform::kPictureCap)));
  EXPECT_FALSE(Entry(backend::CacheKey(url)));
}

TEST(PictureEntryTest, ValidatorsRideAfterTheFileAndDamagedOnesAreNone) {
  const platform::CacheValidators v{"\"v1\"", "Thu, 24 Dec 2026 10:00:00 GMT", 1798000000};
  const std::string value = backend::EntryValueOf("123.jpg", v);
  EXPECT_EQ(backend::ValidatorsOfEntry(value), v);
  EXPECT_EQ(backend::EntryValueOf("123.jpg"), "Cache/123.jpg");
  // A tab separates the parts of an entry, so a tag containing one drops the validators and leaves
  // the file alone.
  EXPECT_EQ(backend::EntryValueOf("123.jpg", {"bad\tone", "", 5}), "Cache/123.jpg");
  // In turn: no validators, a tag alone, an empty expiry, and an expiry that isn't a number.
  for (const char* damaged : {"Cache/1.jpg", "Cache/1.jpg\t\"v1\"", "Cache/1.jpg\t\"v1\"\t\t",
                              "Cache/1.jpg\t\"v1\"\t\tsoon"})
    EXPECT_TRUE(backend::ValidatorsOfEntry(damaged).empty()) << damaged;
}

}  // namespace
}  // namespace backend_test
