#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "devserver/settings.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "tests/backend/picture_fixture.hpp"

namespace backend_test {
namespace {

using engine::Color;

// A picture held back by the backend long enough that a frame sees its load still running.
void HoldPicturesBack(devserver::Server& server) {
  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 300;
  server.SetFault("PICTURES", slow);
}

TEST_F(PictureTest, TintedBlackWhileLoadingAndWhiteOnceSet) {
  HoldPicturesBack(server());
  widget_->color = Color{0.5f, 0.5f, 0.5f, 1};
  const engine::TaskId load = SetImage(PictureUrl("place-7.jpg"), widget_);
  EXPECT_NE(load, 0u);
  EXPECT_EQ(widget_->color, Color::Black());
  EXPECT_FALSE(widget_->texture);
  run().world.Frame(0.02);
  EXPECT_EQ(widget_->color, Color::Black());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->color, Color::White());
  EXPECT_TRUE(widget_->texture);
}

TEST_F(PictureTest, NothingToLoadLeavesTheWidgetBlackOrUntouched) {
  widget_->color = Color{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(SetImage("", widget_), 0u);
  EXPECT_EQ(widget_->color, Color::Black());

  engine::Ref<engine::RawImage> absent;
  EXPECT_EQ(SetImage(PictureUrl("place-7.jpg"), absent), 0u);
  EXPECT_EQ(SetImage2(PictureUrl("place-7.jpg"), absent), 0u);
  EXPECT_EQ(PictureRequests(), 0);
  EXPECT_TRUE(images().empty());
}

// Whatever spoils the download, the widget stays black, nothing is kept, and once the fault is
// gone the next load of the same picture goes to the network again and succeeds.
TEST_F(PictureTest, AFailedOrCorruptDownloadDoesNotStick) {
  using devserver::FaultKind;
  struct Case {
    const char* name;
    devserver::Fault fault;
  } cases[] = {
      {"not found", {FaultKind::kHttpStatus, 0, 404, -1}},
      {"server error", {FaultKind::kHttpStatus, 0, 500, -1}},
      {"html page", {FaultKind::kHtmlPage, 0, 500, -1}},
      {"json instead", {FaultKind::kMalformedJson, 0, 500, -1}},
      {"cut off", {FaultKind::kTruncatedBody, 0, 500, -1}},
      {"connection closed", {FaultKind::kCloseConnection, 0, 500, -1}},
  };
  const std::string url = PictureUrl("place-8.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    server().ClearRequestLog();
    server().SetFault("PICTURES", c.fault);
    SetImage(url, widget_);
    ASSERT_TRUE(Settle());
    server().ClearFaults();
    EXPECT_EQ(widget_->color, Color::Black());
    EXPECT_FALSE(widget_->texture);
    EXPECT_TRUE(images().empty());
    EXPECT_FALSE(Entry(url));
    EXPECT_TRUE(CacheFiles().empty());
    ASSERT_FALSE(run().log.lines().empty());
    EXPECT_EQ(run().log.lines().back().level, platform::LogLevel::Error);

    const int failed_requests = PictureRequests();
    SetImage(url, widget_);
    ASSERT_TRUE(Settle());
    // A closed connection may be logged by the server after the client gave up, so only "more".
    EXPECT_GT(PictureRequests(), failed_requests);
    EXPECT_EQ(widget_->color, Color::White());
    ASSERT_TRUE(widget_->texture);
    ASSERT_TRUE(Entry(url));
    std::filesystem::remove_all(CacheDir());
    ASSERT_TRUE(run().preferences.DeleteAll().ok());
  }
}

TEST_F(PictureTest, NoServerLeavesTheWidgetBlackAndLogsTheError) {
  SetImage("http://127.0.0.1:1/pictures/place-1.jpg", widget_);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->color, Color::Black());
  EXPECT_FALSE(widget_->texture);
  ASSERT_FALSE(run().log.lines().empty());
  EXPECT_EQ(run().log.lines().back().level, platform::LogLevel::Error);
}

TEST_F(PictureTest, DestroyingTheCallerStopsTheLoad) {
  server().SetFault("PICTURES", {devserver::FaultKind::kDelay, 300, 500, 1});
  SetImage(PictureUrl("place-9.jpg"), widget_);
  ASSERT_EQ(run().http.in_flight(), 1u);
  run().world.Destroy(*caller_object_);
  run().world.Frame(0.02);
  EXPECT_EQ(run().http.in_flight(), 0u);  // the task let its exchange go
  for (int i = 0; i < 5; ++i) {
    run().http.Poll();
    run().world.Frame(0.02);
  }
  EXPECT_TRUE(images().empty());
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(PictureTest, HidingTheCallerStopsTheLoad) {
  SetImage(PictureUrl("place-9.jpg"), widget_);
  caller_object_->SetActive(false);
  EXPECT_EQ(caller_->task_count(), 0u);
  EXPECT_EQ(run().http.in_flight(), 0u);
  EXPECT_EQ(widget_->color, Color::Black());
}

TEST_F(PictureTest, AWidgetDestroyedWhileLoadingIsLeftAlone) {
  auto& other = run().world.CreateObject("Other").AddComponent<engine::RawImage>();
  const std::string url = PictureUrl("place-10.jpg");
  SetImage(url, &other);
  run().world.Destroy(other.object());
  ASSERT_TRUE(Settle());
  // The picture itself was good, so it is kept for the next use.
  EXPECT_TRUE(images().count(url));
  EXPECT_TRUE(Entry(url));
}

TEST_F(PictureTest, AClientGoneWhileLoadingStoresNothing) {
  const std::string url = PictureUrl("place-11.jpg");
  HoldPicturesBack(server());  // so the reply cannot be stored before the client goes
  SetImage(url, widget_);
  run().world.Destroy(rs_->object());
  // The client goes at the end of this frame.
  run().world.Frame(0.02);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->color, Color::Black());
  EXPECT_FALSE(widget_->texture);
  EXPECT_FALSE(Entry(url));
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(PictureTest, AddressesDifferingInTheirQueryShareOnePicture) {
  const std::string url = PictureUrl("place-12.jpg");
  auto& other = caller_object_->AddComponent<engine::RawImage>();
  SetImage(url + "?w=100", widget_);
  ASSERT_TRUE(Settle());
  SetImage(url + "?w=200", &other);
  EXPECT_EQ(other.texture, widget_->texture);
  EXPECT_EQ(PictureRequests(), 1);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(PictureTest, LoadsRacingForOnePictureSaveItOnce) {
  const std::string url = PictureUrl("place-13.jpg");
  auto& other = caller_object_->AddComponent<engine::RawImage>();
  SetImage(url, widget_);
  SetImage(url, &other);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PictureRequests(), 2);
  ASSERT_TRUE(widget_->texture);
  ASSERT_TRUE(other.texture);
  EXPECT_EQ(widget_->color, Color::White());
  EXPECT_EQ(other.color, Color::White());
  EXPECT_TRUE(images().at(url) == widget_->texture || images().at(url) == other.texture);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

// The map picture is 2000 by 1000 pixels.
TEST_F(PictureTest, TheMapLoaderFitsTheWidgetToTheMapHeight) {
  struct Case {
    const char* name;
    bool new_run;       // false: from memory, true: from disk
    bool wipe_entries;  // the preference entries wiped before the load
    std::vector<std::string> trace;
  } cases[] = {
      {"download", false, false, {"a2", "a1", "a4"}},
      {"memory", false, false, {"a2", "a1", "a3", "a5"}},
      {"disk", true, false, {"a2", "a1", "a3", "a5"}},
      {"memory_without_entry", false, true, {"a2", "a1", "a4"}},
  };
  const std::string url = PictureUrl("map-1.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.new_run) NewRun();
    if (c.wipe_entries) {
      ASSERT_TRUE(run().preferences.DeleteAll().ok());
    }
    run().log.Clear();
    widget_->rect().sizeDelta = {100, 100};
    SetMap(url, widget_);
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(widget_->rect().size().x, 2672);
    EXPECT_FLOAT_EQ(widget_->rect().size().y, 1336);
    std::vector<std::string> trace;
    for (const std::string& line : run().log.texts()) {
      if (line.size() == 2 && line[0] == 'a') trace.push_back(line);
    }
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(PictureTest, TheCachingLoaderKeepsTheWidgetSize) {
  widget_->rect().sizeDelta = {100, 100};
  SetImage(PictureUrl("map-1.png"), widget_);
  ASSERT_TRUE(Settle());
  EXPECT_FLOAT_EQ(widget_->rect().size().x, 100);
  const std::vector<std::string> lines = run().log.texts();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "a2"), lines.end());
}

// The category tiles' loader never tints, and keeps its pictures as the caching loader does, so
// the next start shows them without a download.
TEST_F(PictureTest, ThePlainLoaderNeverTintsAndKeepsItsPictureForTheNextStart) {
  const Color tint{0.2f, 0.4f, 0.6f, 1};
  widget_->color = tint;
  const std::string url = PictureUrl("category-nature.jpg");
  SetImage2(url, widget_);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(widget_->texture);
  const int width = widget_->texture->width();
  EXPECT_EQ(widget_->color, tint);
  EXPECT_EQ(images().at(url), widget_->texture);
  ASSERT_TRUE(Entry(url));
  EXPECT_EQ(CacheFiles().size(), 1u);
  EXPECT_EQ(PictureRequests(), 1);

  NewRun();
  server().ClearRequestLog();
  widget_->color = tint;
  EXPECT_EQ(SetImage2(url + "?v=2", widget_), 0u);  // read within the start of the load
  ASSERT_TRUE(widget_->texture);
  EXPECT_EQ(widget_->texture->width(), width);
  EXPECT_EQ(widget_->color, tint);
  EXPECT_EQ(PictureRequests(), 0);
  EXPECT_EQ(CacheFiles().size(), 1u);

  // A failure keeps what the widget showed.
  const auto shown = widget_->texture;
  server().SetFault("PICTURES", {devserver::FaultKind::kHtmlPage, 0, 500, 1});
  SetImage2(PictureUrl("category-hotels.jpg"), widget_);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->texture, shown);
  EXPECT_EQ(widget_->color, tint);
  SetImage2(PictureUrl("no-such-picture.jpg"), widget_);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(widget_->texture, shown);
  EXPECT_TRUE(run().log.Contains("HTTP status 404"));
  EXPECT_EQ(CacheFiles().size(), 1u);
}

// Without a data directory it only downloads: nothing in memory, every show asks again.
TEST_F(PictureTest, ThePlainLoaderWithoutADataDirectoryKeepsNothing) {
  run().platform.files = nullptr;
  const std::string url = PictureUrl("category-nature.jpg");
  for (int show = 1; show <= 2; ++show) {
    SetImage2(url, widget_);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(widget_->texture);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(PictureRequests(), show);
  }
  EXPECT_FALSE(Entry(url));
  EXPECT_TRUE(CacheFiles().empty());
}

}  // namespace
}  // namespace backend_test
