/*
 * Checks the demo clips over real HTTP against the shared test server. A clip's bytes are fetched
 * with an optional Range header, written to a temporary file and opened with libavformat, which
 * shows whether a player could use them. The tests cover the clips themselves, partial requests,
 * names that must give 404, and the video addresses handed out in carousel replies. They share one
 * server per process and only read from it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>

#include "devserver/demo_video.hpp"
#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

// An empty `range` sends no Range header at all, which asks for the whole clip. The result is
// false when no reply came, so callers assert it before reading status or body.
httplib::Result GetRange(const Server& server, const std::string& path, const std::string& range) {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(10);
  httplib::Headers headers;
  if (!range.empty()) headers.emplace("Range", range);
  return client.Get(path.c_str(), headers);
}

// What a demuxer reads from a clip held in memory.
struct Probe {
  // These defaults stay as they are when the demuxer cannot open the clip, so a broken one fails
  // the checks on its streams too.
  bool opened = false;
  double seconds = 0;
  bool h264 = false, aac = false;
  int width = 0;
  bool index_first = false;  // the "moov" box before the "mdat" one
};

Probe ProbeClip(const std::string& bytes) {
  Probe probe;
  // find() gives npos, the largest size_t, for a box that is absent, so a clip without "moov"
  // counts as false.
  probe.index_first = bytes.find("moov") < bytes.find("mdat");
  // The process id keeps test processes running side by side off each other's file. Calls within
  // one process reuse the name, so they must not overlap.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("paseo-probe-" + std::to_string(::getpid()) + ".mp4"))
                               .string();
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes; the demuxer opens the same path next and has to find the
    // whole clip.
    std::fclose(f);
  }
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) == 0) {
    probe.opened = avformat_find_stream_info(format, nullptr) >= 0;
    // The duration is counted in AV_TIME_BASE units, a million to the second: 1500000 becomes 1.5.
    probe.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVCodecParameters* p = format->streams[i]->codecpar;
      if (p->codec_id == AV_CODEC_ID_H264) {
        probe.h264 = true;
        probe.width = p->width;
      }
      if (p->codec_id == AV_CODEC_ID_AAC) probe.aac = true;
    }
    // Closed only on this branch, since a failed avformat_open_input leaves no context behind.
    avformat_close_input(&format);
  }
  std::filesystem::remove(path);
  return probe;
}

TEST(DemoVideoTest, EveryVideoACarouselNamesIsAPlayableClipWithSound) {
  Server& server = SharedServer();
  for (int n = 1; n <= kDemoVideos; ++n) {
    const std::string path = "/videos/video-" + std::to_string(n) + ".mp4";
    httplib::Result reply = GetRange(server, path, "");
    ASSERT_TRUE(reply) << path;
    ASSERT_EQ(reply->status, 200) << path;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(reply->get_header_value("Accept-Ranges"), "bytes");
    const Probe probe = ProbeClip(reply->body);
    EXPECT_TRUE(probe.opened) << path;
    EXPECT_TRUE(probe.h264 && probe.aac) << path;
    EXPECT_GE(probe.seconds, 1.0) << path;
    EXPECT_EQ(probe.width, 320);
    EXPECT_TRUE(probe.index_first) << "a browser would have to fetch the end first";
    // Made once: the second reply is the stored clip.
    httplib::Result again = GetRange(server, path, "");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, reply->body);
  }
}

TEST(DemoVideoTest, RangesAreAnsweredWithTheirBytesAndBadOnesWith416) {
  Server& server = SharedServer();
  const std::string path = "/videos/video-2.mp4";
  httplib::Result whole = GetRange(server, path, "");
  ASSERT_TRUE(whole);
  const std::string& body = whole->body;
  const size_t size = body.size();
  // The cases below cut the body at 1000 and at size - 10, so the clip must be longer than that
  // for "bytes=1000-" to have a first byte.
  ASSERT_GT(size, 1000u);
  const std::string total = "/" + std::to_string(size);
  struct Case {
    std::string range;
    int status;
    std::string content_range;
    std::string bytes;
  };
  const Case cases[] = {
      {"bytes=0-99", 206, "bytes 0-99" + total, body.substr(0, 100)},
      {"bytes=0-1", 206, "bytes 0-1" + total, body.substr(0, 2)},
      {"bytes=1000-", 206, "bytes 1000-" + std::to_string(size - 1) + total, body.substr(1000)},
      {"bytes=-10", 206,
       "bytes " + std::to_string(size - 10) + "-" + std::to_string(size - 1) + total,
       body.substr(size - 10)},
      // A last byte past the end is cut to the end.
      {"bytes=10-" + std::to_string(size + 500), 206,
       "bytes 10-" + std::to_string(size - 1) + total, body.substr(10)},
      {"bytes=" + std::to_string(size) + "-", 416, "bytes *" + total, ""},
      {"bytes=" + std::to_string(size + 10) + "-" + std::to_string(size + 20), 416,
       "bytes *" + total, ""},
      {"bytes=50-10", 416, "", ""},
      {"bytes=abc", 416, "", ""},
  };
  for (const Case& c : cases) {
    httplib::Result reply = GetRange(server, path, c.range);
    ASSERT_TRUE(reply) << c.range;
    EXPECT_EQ(reply->status, c.status) << c.range;
    // An empty content_range leaves the header unchecked: the reversed and the unreadable range
    // are held to their status alone.
    if (!c.content_range.empty()) {
      EXPECT_EQ(reply->get_header_value("Content-Range"), c.content_range) << c.range;
    }
    if (c.status == 206) {
      EXPECT_EQ(reply->body, c.bytes) << c.range;
    }
  }
}

TEST(DemoVideoTest, NamesOutsideTheDemoSetAreNotFound) {
  Server& server = SharedServer();
  // Near misses of a real name: numbers outside the set, a leading zero, no digits, a wrong or
  // longer extension, an encoded slash that would climb a directory, and a number too large for 32
  // bits.
  for (const char* name :
       {"video-0.mp4", "video-5.mp4", "video-01.mp4", "video-1.webm", "video-.mp4", "video-1.mp4x",
        "..%2Fpaseo.db", "video-99999999999.mp4"}) {
    httplib::Result reply = GetRange(server, std::string("/videos/") + name, "");
    ASSERT_TRUE(reply) << name;
    EXPECT_EQ(reply->status, 404) << name;
  }
}

TEST(DemoVideoTest, CarouselsNameOnlyVideosTheServerHas) {
  Server& server = SharedServer();
  const std::vector<std::string> cities = DestinationNames(server);
  int videos = 0;
  for (const auto& category : CategoriesOf(server, cities[0])) {
    for (const auto& place : PlacesOfCategory(server, cities[0], category.id)) {
      Json reply(
          PostAction(
              server, "GETCARROUSEL",
              {{"LUGAR_ID", std::to_string(place.id)}, {"CITY", cities[0]}, {"CITYID", "-1"}})
              .body);
      const auto keys = Keys(reply["CARRUSEL"]);
      // A place whose carousel does not begin with a video is passed over; the count after the
      // loops keeps the test from succeeding when every place was.
      if (keys.empty() || keys[0] != "URLVIDEO") continue;
      const std::string url = Text(reply["CARRUSEL"], "URLVIDEO");
      EXPECT_EQ(GetUrl(url).status, 200) << url;
      ++videos;
    }
  }
  EXPECT_GT(videos, 0);
}

}  // namespace
}  // namespace devserver::testing
