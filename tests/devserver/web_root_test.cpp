/*
 * Checks how the server hands out a web page's files from a directory beside its API. Two tests
 * call the path and MIME type functions directly. The others use a fixture that fills a temporary
 * directory, starts a server on it and fetches over HTTP, looking at the isolation headers,
 * refused paths and the choice between a file and its .gz copy.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "devserver/server.hpp"
#include "devserver/web_root.hpp"
#include "tests/devserver/test_support.hpp"

namespace devserver::testing {
namespace {

namespace fs = std::filesystem;

TEST(WebRootTest, RequestPathsNameFilesUnderTheRootOnly) {
  const fs::path root =
      fs::temp_directory_path() / ("paseo-web-paths-" + std::to_string(::getpid()));
  // Made on disk because "/icons" is expected to lead to its index.html, while "/paseo.wasm",
  // which is not created, maps to its plain name.
  fs::create_directories(root / "icons");
  const std::string r = root.string();
  struct Case {
    std::string_view path;
    std::optional<std::string> file;
  };
  // nullopt means the path is refused. The explicit length of 4 keeps the NUL byte inside the
  // view; built from the bare literal it would end at "/a".
  const Case cases[] = {
      {"/", r + "/index.html"},
      {"/paseo.wasm", r + "/paseo.wasm"},
      {"/icons", r + "/icons/index.html"},
      {"/icons/", r + "/icons/index.html"},
      {"//./paseo.js", r + "/paseo.js"},
      {"/../etc/passwd", std::nullopt},
      {"/icons/../../secret", std::nullopt},
      {"/a\\..\\b", std::nullopt},
      {std::string_view("/a\0b", 4), std::nullopt},
      {"relative", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WebFileFor(r, c.path), c.file) << c.path;
  fs::remove_all(root);
}

TEST(WebRootTest, TypesAreTheOnesBrowsersInsistOn) {
  EXPECT_EQ(WebMimeType("/paseo.wasm"), "application/wasm");  // else no streaming compile
  EXPECT_EQ(WebMimeType("/paseo.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(WebMimeType("/sw.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(WebMimeType("/manifest.webmanifest"), "application/manifest+json; charset=utf-8");
  EXPECT_EQ(WebMimeType("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(WebMimeType("/paseo.data"), "application/octet-stream");
}

// Each test gets its own server and a freshly written directory. The .gz files hold plain text,
// not gzip data, so a body shows at once which of the two files was sent.
class WebRootServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_);
    Write("index.html", "<!doctype html><title>page</title>");
    Write("paseo.wasm", "plain copy");
    Write("paseo.wasm.gz", "stands for the gzipped copy");
    Write("paseo.js", "var plain = 1;");
    Write("paseo.js.gz", "stands for the gzipped script");
    Settings settings = TestSettings();
    settings.web_root = root_.string();
    // Created after the files are written and the root is set, so the server starts on a complete
    // directory. TearDown runs even when the assertion below fails, and by then the pointer is
    // set.
    server_ = std::make_unique<Server>(settings);
    ASSERT_TRUE(server_->Start().ok());
  }
  void TearDown() override {
    server_->Stop();
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk when Write
    // returns.
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  httplib::Result Fetch(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(5);
    client.set_decompress(false);
    return client.Get(path.c_str(), headers);
  }

  // The process id in the name keeps parallel test processes from writing to, or removing, each
  // other's directory.
  fs::path root_ = fs::temp_directory_path() / ("paseo-web-root-" + std::to_string(::getpid()));
  std::unique_ptr<Server> server_;
};

TEST_F(WebRootServerTest, ServesThePageIsolatedBesideTheApi) {
  auto page = Fetch("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // Without these the browser gives the page no shared memory, and its threads cannot start.
  EXPECT_EQ(page->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
  EXPECT_EQ(page->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");

  // The backend's routes still answer at the same origin.
  const HttpReply version = PostAction(*server_, "TEST_VERSION", {{"VERSION", "1.0"}});
  EXPECT_TRUE(version.delivered);
  EXPECT_EQ(version.status, 200);
  auto missing = Fetch("/nothing-here.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  // Followed literally, this path climbs out of the root and back to an index.html that exists, so
  // the 404 comes from refusing ".." and not from a file that is absent.
  auto outside = Fetch("/../" + root_.filename().string() + "/index.html");
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->status, 404);
}

TEST_F(WebRootServerTest, SendsThePrecompressedFileOnlyToABrowserThatTakesGzip) {
  auto plain = Fetch("/paseo.wasm");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->body, "plain copy");
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->get_header_value("Content-Type"), "application/wasm");

  // The type stays that of the unpacked file, application/wasm; only Content-Encoding tells that
  // the bytes are packed.
  auto packed = Fetch("/paseo.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->body, "stands for the gzipped copy");
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(packed->get_header_value("Content-Type"), "application/wasm");

  // Text is packed as it goes out, so its .gz is not sent (it would arrive packed twice), and
  // a browser unpacking once reads the file itself.
  httplib::Client client("127.0.0.1", server_->port());
  // Unlike Fetch, this client keeps httplib's default of unpacking replies. Only paseo.js has a
  // .gz beside it; index.html shows the same result for a text file without one.
  for (const auto& [path, text] : {std::pair{"/index.html", "<!doctype html><title>page</title>"},
                                   std::pair{"/paseo.js", "var plain = 1;"}}) {
    auto reply = client.Get(path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->body, text) << path;
  }
}

}  // namespace
}  // namespace devserver::testing
