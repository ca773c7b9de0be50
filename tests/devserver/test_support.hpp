#pragma once

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/server.hpp"
#include "devserver/settings.hpp"

namespace devserver::testing {

constexpr uint64_t kTestSeed = 7;

// Fast password hashing, any free loopback port, an in-memory database, control endpoints.
Settings TestSettings();

// A private copy of a database seeded with kTestSeed. The seeded file is made once per test
// binary build and copied for each process, so a test does not pay for the pictures again.
std::string SeededDatabaseCopy();

// One server per test process on a seeded copy; tests that change faults clear them again.
Server& SharedServer();

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  bool delivered = false;  // false: the connection failed or broke before a whole reply
  int status = 0;
  std::string body;
  std::string content_type;
};

// POSTs a multipart form whose parts are exactly `fields`, in order.
HttpReply PostFields(const Server& server, const std::string& action, const Fields& fields);
// POSTs the form the app sends: "ACTION", the fields, then "LENGUAGE".
HttpReply PostAction(const Server& server, const std::string& action, const Fields& fields,
                     const std::string& language = "ENGLISH");
HttpReply PostRaw(const Server& server, const std::string& path, const std::string& body,
                  const std::string& content_type);
HttpReply Get(const Server& server, const std::string& path_and_query);
// GET of a complete address that the server handed out ("http://127.0.0.1:PORT/...").
HttpReply GetUrl(const std::string& url);

// A parsed reply; elements stay valid as long as the object lives.
class Json {
 public:
  explicit Json(const std::string& text);
  bool ok() const { return ok_; }
  simdjson::dom::element root() const { return root_; }
  simdjson::dom::element operator[](const char* key) const { return root_[key].value_unsafe(); }

 private:
  std::unique_ptr<simdjson::dom::parser> parser_;
  simdjson::padded_string text_;
  simdjson::dom::element root_;
  bool ok_ = false;
};

// "STATUS" as a number, or nullopt when it is not one.
std::optional<int64_t> StatusOf(const Json& json);
std::string Text(simdjson::dom::element object, const char* key);
int64_t Number(simdjson::dom::element object, const char* key);
bool Flag(simdjson::dom::element object, const char* key);
std::vector<std::string> Keys(simdjson::dom::element object);
// An array to iterate; an empty one (and a test failure) when the value is not an array.
simdjson::dom::array Array(simdjson::simdjson_result<simdjson::dom::element> value);
inline simdjson::dom::array Array(simdjson::dom::element value) {
  return Array(simdjson::simdjson_result<simdjson::dom::element>(std::move(value)));
}

// The backend names of the destinations and the first category id of each kind.
std::vector<std::string> DestinationNames(const Server& server);

struct DecodedPicture {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom
};
DecodedPicture DecodePicture(const std::string& bytes);

}  // namespace devserver::testing
