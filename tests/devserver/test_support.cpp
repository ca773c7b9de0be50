#include "tests/devserver/test_support.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace devserver::testing {

namespace fs = std::filesystem;

Settings TestSettings() {
  Settings s;
  s.hashing = PasswordHashing::FastForTests();
  s.port = 0;
  s.db_path = ":memory:";
  s.seed = kTestSeed;
  s.read_timeout_ms = 2000;
  s.write_timeout_ms = 2000;
  s.control_enabled = true;  // as the standalone program has them
  return s;
}

std::string SeededDatabaseCopy() {
  // Keyed by the test binary's time stamp: a rebuilt generator makes a new seeded file.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const auto stamp = fs::last_write_time(exe).time_since_epoch().count();
  const fs::path dir = exe.parent_path() / "devserver-test-data";
  fs::create_directories(dir);
  const fs::path seeded =
      dir / ("seeded-" + std::to_string(kTestSeed) + "-" + std::to_string(stamp) + ".db");
  if (!fs::exists(seeded)) {
    // The process id keeps two processes that seed at the same moment from writing to one file.
    const fs::path scratch = dir / ("making-" + std::to_string(getpid()) + ".db");
    fs::remove(scratch);
    Settings s = TestSettings();
    s.db_path = scratch.string();
    {
      // The inner scope destroys the server before the rename, so the file is no longer in use
      // when it gets its final name. If the start fails, the caller gets an in-memory database
      // instead.
      Server maker(s);
      if (!maker.Start().ok()) return ":memory:";
    }
    fs::rename(scratch, seeded);  // atomic: parallel test processes never see half a file
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      // Drops seeded files of earlier builds. The "making-" files stay, because another process
      // may still be filling one. Errors are ignored, as a parallel process may have removed the
      // file first.
      if (name.rfind("seeded-", 0) == 0 && entry.path() != seeded) fs::remove(entry.path(), ec);
    }
  }
  // Built before the exit handler is registered, so at exit the handler runs before this vector is
  // destroyed. The handler is registered once, on the first copy.
  static std::vector<std::string> copies;
  if (copies.empty()) {
    std::atexit([] {
      std::error_code ec;
      for (const auto& c : copies) fs::remove(c, ec);
    });
  }
  // The process id and the running index keep names apart: the second copy of process 4321 ends in
  // "4321-1.db". Overwriting covers a file left behind by an earlier process with the same id.
  const fs::path copy =
      fs::temp_directory_path() / ("paseo-devserver-test-" + std::to_string(getpid()) + "-" +
                                   std::to_string(copies.size()) + ".db");
  fs::copy_file(seeded, copy, fs::copy_options::overwrite_existing);
  copies.push_back(copy.string());
  return copy.string();
}

Server& SharedServer() {
  // Initialised on the first call only, so later callers get the same server with whatever state
  // earlier tests left. Without a server no test could go on, hence the abort.
  static Server* server = [] {
    Settings s = TestSettings();
    s.db_path = SeededDatabaseCopy();
    auto* created = new Server(s);  // lives until the process ends
    if (!created->Start().ok()) std::abort();
    return created;
  }();
  return *server;
}

namespace {

HttpReply FromResult(const httplib::Result& result) {
  HttpReply reply;
  // No response at all leaves delivered false and status 0, which no real HTTP reply has.
  if (!result) return reply;
  reply.delivered = true;
  reply.status = result->status;
  reply.body = result->body;
  reply.content_type = result->get_header_value("Content-Type");
  return reply;
}

// Each request gets its own client and connection, so a reply broken off by a fault cannot affect
// the next request.
httplib::Client ClientFor(const Server& server) {
  httplib::Client client("127.0.0.1", server.port());
  client.set_connection_timeout(2);
  client.set_read_timeout(5);
  return client;
}

}  // namespace

HttpReply PostFields(const Server& server, const std::string& action, const Fields& fields) {
  httplib::MultipartFormDataItems items;
  // The empty file name makes each part a plain form field and not a file upload.
  for (const auto& [name, value] : fields) items.push_back({name, value, "", "text/plain"});
  auto client = ClientFor(server);
  return FromResult(client.Post(("/api/auth/" + action).c_str(), items));
}

HttpReply PostAction(const Server& server, const std::string& action, const Fields& fields,
                     const std::string& language) {
  Fields all = {{"ACTION", action}};
  all.insert(all.end(), fields.begin(), fields.end());
  all.emplace_back("LENGUAGE", language);
  return PostFields(server, action, all);
}

HttpReply PostRaw(const Server& server, const std::string& path, const std::string& body,
                  const std::string& content_type) {
  auto client = ClientFor(server);
  return FromResult(client.Post(path.c_str(), body, content_type.c_str()));
}

HttpReply Get(const Server& server, const std::string& path_and_query) {
  auto client = ClientFor(server);
  return FromResult(client.Get(path_and_query.c_str()));
}

HttpReply GetUrl(const std::string& url) {
  const std::string prefix = "http://127.0.0.1:";
  if (url.rfind(prefix, 0) != 0) return {};
  const size_t slash = url.find('/', prefix.size());
  const int port = std::atoi(url.substr(prefix.size(), slash - prefix.size()).c_str());
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5);
  return FromResult(client.Get(url.substr(slash).c_str()));
}

// The parser owns the memory that the elements point into, so each Json has its own; parsing a
// second text with it would invalidate them.
Json::Json(const std::string& text)
    : parser_(std::make_unique<simdjson::dom::parser>()), text_(text) {
  ok_ = parser_->parse(text_).get(root_) == simdjson::SUCCESS;
}

// A status sent as the string "0" also gives nullopt, so comparing with 0 checks the type as well.
std::optional<int64_t> StatusOf(const Json& json) {
  if (!json.ok()) return std::nullopt;
  simdjson::dom::element status;
  if (json.root()["STATUS"].get(status) != simdjson::SUCCESS) return std::nullopt;
  if (status.is_int64()) return status.get_int64().value_unsafe();
  return std::nullopt;
}

std::string Text(simdjson::dom::element object, const char* key) {
  std::string_view text;
  if (object[key].get(text) != simdjson::SUCCESS) return "<not a string>";
  return std::string(text);
}

int64_t Number(simdjson::dom::element object, const char* key) {
  int64_t n = 0;
  // Stands for a missing or non-integer member, a value that no id in the tests equals.
  if (object[key].get(n) != simdjson::SUCCESS) return INT64_MIN;
  return n;
}

// A missing or non-boolean member reads as false, so a caller cannot tell these from a real false.
bool Flag(simdjson::dom::element object, const char* key) {
  bool b = false;
  return object[key].get(b) == simdjson::SUCCESS && b;
}

// Keeps the order of the reply, which lets tests compare member order too; a value that is no
// object gives an empty list.
std::vector<std::string> Keys(simdjson::dom::element object) {
  std::vector<std::string> keys;
  simdjson::dom::object o;
  if (object.get(o) != simdjson::SUCCESS) return keys;
  for (auto field : o) keys.emplace_back(field.key);
  return keys;
}

simdjson::dom::array Array(simdjson::simdjson_result<simdjson::dom::element> value) {
  simdjson::dom::array array;
  if (value.get(array) == simdjson::SUCCESS) return array;
  ADD_FAILURE() << "not an array";
  // Static because the empty array points into its parser and must outlive this call.
  static simdjson::dom::parser parser;
  static const simdjson::dom::array kEmpty = parser.parse(std::string_view("[]")).get_array();
  return kEmpty;
}

std::vector<std::string> DestinationNames(const Server& server) {
  std::vector<std::string> names;
  Json json(PostAction(server, "GETSTATES", {}).body);
  if (!json.ok()) return names;
  for (auto e : Array(json["ESTADOS"])) names.push_back(Text(e, "NOMBRE"));
  return names;
}

DecodedPicture DecodePicture(const std::string& bytes) {
  DecodedPicture out;
  // A PNG has the letters "PNG" at bytes 1 to 3; other input is tried as JPEG.
  if (bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    // Has to be set before the size is computed, since PNG_IMAGE_SIZE depends on the format: three
    // bytes per pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // Width, height and pixels are filled in even when this fails, so callers must check ok first.
    out.ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb = std::move(pixels);
    return out;
  }
  tjhandle handle = tjInitDecompress();
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // TurboJPEG returns 0 on success. Input that is neither format fails here and leaves ok false.
  if (tjDecompressHeader3(handle, data, bytes.size(), &w, &h, &subsampling, &colourspace) == 0) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    // The pitch of 0 means rows without padding, the same layout as the PNG branch.
    out.ok = tjDecompress2(handle, data, bytes.size(), pixels.data(), w, 0, h, TJPF_RGB, 0) == 0;
    out.width = w;
    out.height = h;
    out.rgb = std::move(pixels);
  }
  tjDestroy(handle);
  return out;
}

}  // namespace devserver::testing
