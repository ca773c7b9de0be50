/*
 * Follows a picture through the three places a load can find it: memory, then the file named by
 * its preferences entry, then the network. `SetImage` starts a load and `Settle` lets it finish;
 * `NewRun` drops what is in memory but keeps the data directory, so a test that means to reach the
 * disk has to call it first. Downloads are counted from the server's request log, which is cleared
 * just before the load in question. Several tests spoil one of the places and check that the load
 * falls through to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "backend/picture_cache.hpp"
#include "engine/texture.hpp"
#include "platform/picture.hpp"
#include "platform/random.hpp"
#include "tests/backend/picture_fixture.hpp"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using backend::CacheKey;

TEST(CacheKeyTest, CutsAtTheFirstQuestionMark) {
  struct Case {
    const char* name;
    const char* url;
    const char* key;
  } cases[] = {
      {"no query", "http://h/pictures/a.jpg", "http://h/pictures/a.jpg"},
      {"query", "http://h/pictures/a.jpg?v=2", "http://h/pictures/a.jpg"},
      {"two marks", "http://h/a.jpg?v=2?w=3", "http://h/a.jpg"},
      {"empty query", "http://h/a.jpg?", "http://h/a.jpg"},
      {"mark first", "?v=1", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CacheKey(c.url), c.key) << c.name;
}

// A file that cannot be opened gives an empty string rather than an error, so callers check the
// content or decode it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before the next line of a test runs.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(PictureTest, FirstLoadDownloadsAndWritesTheFileAndItsEntry) {
  const std::string url = PictureUrl("place-1.jpg");
  // The query is not part of the key: the entry and the picture in memory are looked up below
  // under the plain address.
  SetImage(url + "?size=big", widget_);
  ASSERT_TRUE(Settle());

  ASSERT_TRUE(widget_->texture);
  EXPECT_EQ(widget_->color, engine::Color::White());
  EXPECT_EQ(widget_->texture->width(), 640);
  EXPECT_EQ(widget_->texture->height(), 360);
  EXPECT_EQ(PictureRequests(), 1);
  EXPECT_EQ(images().at(url), widget_->texture);

  // The path is the data directory's own: "Cache/NUMBER.jpg".
  const std::optional<std::string> value = Entry(url);
  ASSERT_TRUE(value);
  EXPECT_TRUE(std::regex_match(*value, std::regex("Cache/(0|[1-9][0-9]*)\\.jpg"))) << *value;
  // "Cache/" is six characters long, so `substr(6)` leaves "NUMBER.jpg", which is appended to the
  // directory's full path.
  EXPECT_EQ(FileOf(url), CacheDir() + value->substr(6));
  EXPECT_EQ(CacheFiles().size(), 1u);
  // Saved as JPEG, whatever came down the wire.
  const std::string bytes = ReadFile(FileOf(url));
  auto saved =
      platform::DecodeJpeg({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->width, 640);
  EXPECT_EQ(saved->height, 360);
  EXPECT_TRUE(run().log.Contains(CacheDir()));
}

TEST_F(PictureTest, PngIsSavedAsJpeg) {
  const std::string url = PictureUrl("menu-1.png");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Entry(url));
  const std::string bytes = ReadFile(FileOf(url));
  // PNG bytes stored as they came would fail to decode here, even under a name ending in .jpg.
  EXPECT_TRUE(
      platform::DecodeJpeg({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})
          .ok());
}

TEST_F(PictureTest, ANewRunLoadsFromDiskWithoutARequest) {
  const std::string url = PictureUrl("place-2.jpg");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  const std::string path = *Entry(url);

  NewRun();
  server().ClearRequestLog();
  // A disk hit is read within the start of the load: no frame, no network.
  EXPECT_EQ(SetImage(url, widget_), 0u);
  ASSERT_TRUE(widget_->texture);
  EXPECT_EQ(widget_->color, engine::Color::White());
  EXPECT_EQ(widget_->texture->width(), 640);
  EXPECT_EQ(images().at(url), widget_->texture);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PictureRequests(), 0);
  // A disk hit leaves the entry as it was and adds no second file.
  EXPECT_EQ(Entry(url), path);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(PictureTest, AfterTheVersionWipeTheNextRunDownloadsAgainIntoANewFile) {
  const std::string url = PictureUrl("place-14.jpg");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  const std::string first_file = FileOf(url);
  ASSERT_FALSE(first_file.empty());
  // Takes away the entry but not the file, so the next run has no way to find the picture and must
  // fetch it. As the old file still stands, the new save has to take another number.
  ASSERT_TRUE(run().preferences.DeleteAll().ok());

  NewRun();
  server().ClearRequestLog();
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PictureRequests(), 1);
  ASSERT_TRUE(Entry(url));
  EXPECT_NE(FileOf(url), first_file);
  // Preferences wiped whole hold no other version's entries: the files stay, as without an
  // index, for the bound to let go in their turn.
  EXPECT_TRUE(fs::exists(first_file));
  EXPECT_EQ(CacheFiles().size(), 2u);
}

TEST_F(PictureTest, AMemoryHitReadsNoDisk) {
  const std::string url = PictureUrl("place-3.jpg");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  const std::shared_ptr<engine::Texture> first = widget_->texture;
  // Spoil the file: a disk read would now fail.
  WriteFile(FileOf(url), "not a picture");

  auto& other = caller_object_->AddComponent<engine::RawImage>();
  // The differing query maps to the same key, and the zero shows that the load was complete within
  // the call.
  EXPECT_EQ(SetImage(url + "?again", &other), 0u);
  EXPECT_EQ(other.texture, first);
  EXPECT_EQ(other.color, engine::Color::White());
  EXPECT_EQ(PictureRequests(), 1);
}

TEST_F(PictureTest, AMemoryHitWithoutItsEntryLogsTheKey) {
  const std::string url = PictureUrl("place-4.jpg");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(run().preferences.DeleteAll().ok());  // as the version check does
  run().log.Clear();

  auto& other = caller_object_->AddComponent<engine::RawImage>();
  SetImage(url, &other);
  EXPECT_EQ(other.texture, widget_->texture);
  EXPECT_TRUE(run().log.Contains(url));
  // The hit is served without its entry and does not write the entry back.
  EXPECT_FALSE(Entry(url));
}

// An entry whose file cannot give a picture is a miss: the picture comes down again and the
// entry is pointed at a new, good file.
TEST_F(PictureTest, AnEntryWithoutAGoodFileDownloadsAgain) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& path);
  } cases[] = {
      {"file missing", [](const std::string& p) { fs::remove(p); }},
      {"a directory in its place",
       [](const std::string& p) {
         // The file has to go first, since a directory cannot be created where a regular file
         // stands.
         fs::remove(p);
         fs::create_directory(p);
       }},
      {"not a picture", [](const std::string& p) { WriteFile(p, "<html>gone</html>"); }},
      {"truncated", [](const std::string& p) { WriteFile(p, ReadFile(p).substr(0, 200)); }},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }},
  };
  const std::string url = PictureUrl("place-5.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetImage(url, widget_);
    ASSERT_TRUE(Settle());
    const std::string old_path = FileOf(url);
    ASSERT_FALSE(old_path.empty());
    c.spoil(old_path);

    // Without a new run the picture would still be in memory and the spoiled file would never be
    // read.
    NewRun();
    server().ClearRequestLog();
    SetImage(url, widget_);
    // Black is the waiting state: the bad file has been rejected and the download has not finished
    // yet. The colour turns white together with the texture.
    EXPECT_EQ(widget_->color, engine::Color::Black());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PictureRequests(), 1);
    ASSERT_TRUE(widget_->texture);
    EXPECT_EQ(widget_->texture->width(), 640);
    EXPECT_EQ(widget_->color, engine::Color::White());
    ASSERT_TRUE(Entry(url));
    EXPECT_TRUE(rs_->LoadImg(FileOf(url)));

    // And the run after that reads the new file.
    NewRun();
    server().ClearRequestLog();
    SetImage(url, widget_);
    EXPECT_TRUE(widget_->texture);
    EXPECT_EQ(PictureRequests(), 0);
    // Empties the memory again, so the next case starts from the good file this one left.
    NewRun();
  }
}

// Three ways to fail: a file that is no picture, a file that does not exist, and the directory
// itself.
TEST_F(PictureTest, LoadImgIsNullForAnythingButAPicture) {
  ASSERT_TRUE(fs::create_directories(CacheDir()));
  WriteFile(CacheDir() + "1.jpg", "garbage");
  EXPECT_FALSE(rs_->LoadImg(CacheDir() + "1.jpg"));
  EXPECT_FALSE(rs_->LoadImg(CacheDir() + "2.jpg"));
  EXPECT_FALSE(rs_->LoadImg(CacheDir()));
}

TEST_F(PictureTest, SaveImgDrawsAgainRatherThanOverwriteAnotherFile) {
  run().device.random.Seed(7);
  // Seeded like the device's generator, this one foretells its first draw. The file of that number
  // is put in place beforehand, so `SaveImg` meets it at once and must draw another; nothing else
  // may draw between the seeding and the save.
  platform::Random peek(7);
  const std::string taken =
      CacheDir() + std::to_string(peek.Range(0, backend::kCacheFileNumbers)) + ".jpg";
  ASSERT_TRUE(fs::create_directories(CacheDir()));
  WriteFile(taken, "someone else's picture");

  rs_->SaveImg(engine::Texture(4, 3), "key");
  const std::string path = FileOf("key");
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path, taken);
  EXPECT_EQ(ReadFile(taken), "someone else's picture");
  auto saved = rs_->LoadImg(path);
  // The unusual 4 by 3 size shows that the file read back is the texture just saved.
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width(), 4);
  EXPECT_EQ(saved->height(), 3);
}

TEST_F(PictureTest, ASaveThatCannotWriteLeavesNoEntryButShowsThePicture) {
  // Written before the first load, so the cache's directory cannot be made and every save fails.
  // The picture on screen comes from the download and does not depend on the save.
  WriteFile(data_directory_ + "/Cache", "a file where the directory should be");
  const std::string url = PictureUrl("place-6.jpg");
  SetImage(url, widget_);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(widget_->texture);
  EXPECT_EQ(widget_->color, engine::Color::White());
  EXPECT_FALSE(Entry(url));
  rs_->SaveImg(engine::Texture(2, 2), "other");
  EXPECT_FALSE(Entry("other"));
  EXPECT_TRUE(LoggedStart("picture other not saved: "));
}

}  // namespace
}  // namespace backend_test
