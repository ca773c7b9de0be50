/*
 * Plays videos from a local development server through VideoPlayback and checks what the player
 * shows, what is requested and what is logged. The player holds the address and the play or pause
 * state, and VideoPlayback does the work for it when Frame is called, using the shared Http
 * client, the log and, if given, a disk store. Nothing moves on its own here: RunUntil has to keep
 * polling the client and running frames until the expected state appears. The server's request log
 * and the warning count then tell whether the network was used and whether failures were reported
 * once.
 */
#include "app/video_playback.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "devserver/server.hpp"

namespace app {
namespace {

// Members are destroyed in reverse order, so the client and player go before the server. Each test
// makes its VideoPlayback as a local, which therefore ends before the members it refers to.
class VideoPlaybackTest : public ::testing::Test {
 protected:
  VideoPlaybackTest() {
    devserver::Settings s;
    // Port 0 asks the system for a free port, so tests can run side by side. Url takes the real
    // address from base_url().
    s.port = 0;
    s.hashing = devserver::PasswordHashing::FastForTests();
    server = std::make_unique<devserver::Server>(s);
    // An ASSERT cannot be used in a constructor, because it returns from the function.
    EXPECT_TRUE(server->Start().ok());
    // Process number and test name keep parallel runs apart. The removal below clears what a
    // crashed run with the same name may have left.
    folder = std::filesystem::temp_directory_path() /
             ("paseo-videos-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  ~VideoPlaybackTest() override { std::filesystem::remove_all(folder); }

  std::string Url(const std::string& name) { return server->base_url() + "videos/" + name; }

  // Runs 1/60 s frames, waiting a little for the network and the decoder between them.
  bool RunUntil(VideoPlayback& playback, const std::function<bool()>& done, double seconds = 5) {
    // The limit counts frames, not wall time: 5 seconds means 300 turns. The client is polled
    // first, so data that has just arrived can be used by the same turn's frame.
    for (int i = 0; i < seconds * 60; ++i) {
      http.Poll();
      playback.Frame(1.0 / 60);
      if (done()) return true;
      if (http.in_flight() > 0)
        http.Wait(std::chrono::milliseconds(5));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  int VideoRequests() {
    int n = 0;
    for (const auto& r : server->RequestLog()) n += r.path.starts_with("/videos/") ? 1 : 0;
    return n;
  }
  int Warnings() {
    int n = 0;
    for (const auto& line : log.lines()) n += line.level == platform::LogLevel::Warning ? 1 : 0;
    return n;
  }

  std::unique_ptr<devserver::Server> server;
  std::filesystem::path folder;
  platform::Http http;
  platform::Log log;
  platform::VideoPlayer player;
};

TEST_F(VideoPlaybackTest, PlaysThroughTheClientAndAgainFromTheDiskCache) {
  {
    // The inner block ends this store and its playback before the second half opens the same
    // folder again.
    platform::DiskTileStore store(folder.string(), kVideoCacheBytes);
    VideoPlayback playback(player, http, log, &store);
    player.SetUrl(Url("video-1.mp4"));
    player.Play();
    ASSERT_TRUE(
        RunUntil(playback, [&] { return player.shown() == platform::VideoShown::kPicture; }));
    EXPECT_EQ(player.picture().width, 320);
    EXPECT_EQ(player.picture().height, 180);
    // Pictures follow: a second later another one shows.
    const std::uint64_t first = player.picture().serial;
    // Asking for more than ten pictures beyond the first, within 120 frames, shows that playback
    // goes on and does not stop at the first picture.
    ASSERT_TRUE(RunUntil(
        playback, [&] { return player.picture().serial > first + 10; }, 2));
    EXPECT_EQ(VideoRequests(), 1);
    EXPECT_TRUE(playback.busy());
  }
  // A new run with the same cache: no request.
  server->ClearRequestLog();
  // A new player holds nothing from the first run, so a picture without a request can only come
  // from the folder on disk.
  platform::VideoPlayer again;
  platform::DiskTileStore store(folder.string(), kVideoCacheBytes);
  VideoPlayback playback(again, http, log, &store);
  again.SetUrl(Url("video-1.mp4"));
  again.Play();
  ASSERT_TRUE(RunUntil(playback, [&] { return again.shown() == platform::VideoShown::kPicture; }));
  EXPECT_EQ(VideoRequests(), 0);
  // Both runs write to the same log, so this covers the two of them.
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(VideoPlaybackTest, PausedItHoldsItsPictureAndFetchesNothingUntilPlayed) {
  VideoPlayback playback(player, http, log, nullptr);
  player.SetUrl(Url("video-2.mp4"));
  for (int i = 0; i < 30; ++i) playback.Frame(1.0 / 60);
  EXPECT_EQ(VideoRequests(), 0);  // never asked to play
  player.Play();
  ASSERT_TRUE(RunUntil(playback, [&] { return player.shown() == platform::VideoShown::kPicture; }));
  player.Pause();
  const std::uint64_t held = player.picture().serial;
  // Half a second of frames, in which a playing video would have moved on to other pictures.
  for (int i = 0; i < 30; ++i) playback.Frame(1.0 / 60);
  EXPECT_EQ(player.picture().serial, held);
  EXPECT_FALSE(playback.busy());
}

TEST_F(VideoPlaybackTest, AVideoThatCannotBePlayedIsUnavailableWithOneLogLine) {
  struct Case {
    const char* name;
    std::string url;
    std::optional<devserver::FaultKind> fault;
    // Rows that leave this out get the normal cap. The last row sets 1000 bytes on a healthy
    // server, so the size alone makes it fail.
    std::size_t cap = kVideoCap;
  };
  const Case cases[] = {
      {"missing", "video-9.mp4", std::nullopt},
      {"cut off", "video-1.mp4", devserver::FaultKind::kTruncatedBody},
      {"not a video", "video-1.mp4", devserver::FaultKind::kMalformedJson},
      {"server error", "video-1.mp4", devserver::FaultKind::kHttpStatus},
      {"dropped", "video-1.mp4", devserver::FaultKind::kCloseConnection},
      {"over the cap", "video-1.mp4", std::nullopt, 1000},
  };
  for (const Case& c : cases) {
    // Log and faults belong to the fixture and would carry over from the previous case, spoiling
    // the count of exactly one warning.
    log.Clear();
    server->ClearFaults();
    if (c.fault) {
      devserver::Fault fault;
      fault.kind = *c.fault;
      server->SetFault("VIDEOS", fault);
    }
    platform::VideoPlayer p;
    VideoPlaybackConfig config;
    config.body_cap = c.cap;
    VideoPlayback playback(p, http, log, nullptr, config);
    p.SetUrl(Url(c.url));
    p.Play();
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
    EXPECT_TRUE(RunUntil(playback, [&] { return p.shown() == platform::VideoShown::kUnavailable; }))
        << c.name;
    for (int i = 0; i < 30; ++i) playback.Frame(1.0 / 60);  // it stays so, with no more lines
    EXPECT_EQ(Warnings(), 1) << c.name;
    EXPECT_FALSE(playback.busy()) << c.name;
  }
}

TEST_F(VideoPlaybackTest, ANewAddressStartsAfreshAndMemoryStaysBounded) {
  VideoPlayback playback(player, http, log, nullptr);
  player.SetUrl(Url("video-3.mp4"));
  player.Play();
  ASSERT_TRUE(RunUntil(playback, [&] { return player.shown() == platform::VideoShown::kPicture; }));
  // The bound is 65536 + 5253120 = 5318656 bytes, about 5.3 MB.
  EXPECT_LT(playback.bytes_held(), 64u * 1024 + 3 * 720 * 608 * 4);
  player.SetUrl(Url("video-4.mp4"));
  // Checked before any frame runs: setting an address must drop the old picture at once.
  EXPECT_EQ(player.shown(), platform::VideoShown::kNothing);
  player.Play();
  ASSERT_TRUE(RunUntil(playback, [&] { return player.shown() == platform::VideoShown::kPicture; }));
  player.SetUrl(std::nullopt);
  // One frame is enough for the playback to let go of everything after the address is cleared.
  playback.Frame(1.0 / 60);
  EXPECT_EQ(playback.bytes_held(), 0u);
  EXPECT_FALSE(playback.busy());
}

}  // namespace
}  // namespace app
