// The detection with geocoder replies the development backend never gives: several localities,
// escaped and accented names, and replies that cannot be walked to their end.

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>

#include "tests/backend/location_fixture.hpp"
#include "tests/platform/loopback_server.hpp"

namespace backend_test {
namespace {

// Arguments are raw JSON, quotes included. Macros ignore namespaces, hence the #undef after the
// last use.
#define COMPONENT(name, types) "{\"long_name\":" name ",\"types\":[" types "]}"
#define REPLY(components) "{\"results\":[{\"address_components\":[" components "]}]}"

// The city is what the detection must end with, and lookup holds the log lines expected after the
// start line.
struct ReplyCase {
  const char* name;
  const char* reply;
  const char* city;
  Lines lookup;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

class LocalityRepliesTest : public LocationTest, public testing::WithParamInterface<ReplyCase> {
 public:
  // The base fixture has already pointed the geocoding address at the development backend. This
  // constructor replaces it with a local server whose reply each case chooses.
  LocalityRepliesTest() {
    geocoder_.server().Get("/maps/api/geocode/json",
                           [this](const httplib::Request&, httplib::Response& res) {
                             // The handler runs on a server thread while the test thread sets the
                             // reply, so both sides take the lock.
                             std::lock_guard lock(mutex_);
                             res.set_content(reply_, "application/json; charset=UTF-8");
                           });
    // One request per connection, so stopping does not wait out an idle keep-alive.
    geocoder_.server().set_keep_alive_max_count(1);
    // The route is registered before the server starts, and the address is asked for only once it
    // is running.
    geocoder_.Start();
    phone.settings.geocoding_url = geocoder_.Url("");
  }
  void Answer(std::string reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }

 private:
  // Members are destroyed in reverse order, so the server, declared last, goes before the mutex
  // and the text its handler uses. Keep it last.
  std::mutex mutex_;
  std::string reply_;
  platform_test::LoopbackServer<> geocoder_;
};

TEST_P(LocalityRepliesTest, TakesTheLastLocalityByValue) {
  const ReplyCase& c = GetParam();
  Answer(c.reply);
  // With the service running at once there are no wait lines, and the log is just the start line
  // and the lookup.
  phone.device.location.set_start_sequence({platform::LocationStatus::Running});
  rs->GetActualLocation();
  ASSERT_TRUE(Settle());
  // Localities overwrite one another as they are found: TULUM then COZUMEL leaves COZUMEL. With
  // none found the city is NONE, not the OLD set by the fixture.
  EXPECT_EQ(dm->ciudadActual, c.city);
  EXPECT_EQ(DetectionLines(), Join({{kStart}, c.lookup}));
  // The location service is stopped once, also when the reply is empty or cannot be walked.
  EXPECT_EQ(phone.device.location.stops(), 1);
}

// Two cases stop partway: a root that is an array gives no city, while a string between two
// components keeps the TULUM found before it. Both lack the Data line, and the empty body lacks
// the capture line as well.
INSTANTIATE_TEST_SUITE_P(
    Replies, LocalityRepliesTest,
    testing::Values(
        ReplyCase{"two_localities_the_last_wins",
                  REPLY(COMPONENT("\"Tulum\"", "\"locality\"") "," COMPONENT(
                      "\"Cozumel\"", "\"political\",\"locality\"")),
                  "COZUMEL", Lookup({"TULUM", "COZUMEL"})},
        ReplyCase{"escaped_accent", REPLY(COMPONENT("\"Canc\\u00fan\"", "\"locality\"")), "CANCÚN",
                  Lookup({"CANCÚN"})},
        ReplyCase{"raw_accents", REPLY(COMPONENT("\"Bahía Ñandú\"", "\"locality\"")), "BAHÍA ÑANDÚ",
                  Lookup({"BAHÍA ÑANDÚ"})},
        ReplyCase{"escaped_quote", REPLY(COMPONENT("\"El \\\"Cedral\\\"\"", "\"locality\"")),
                  "EL \"CEDRAL\"", Lookup({"EL \"CEDRAL\""})},
        ReplyCase{"no_locality", REPLY(COMPONENT("\"Mexico\"", "\"country\"")), "NONE", Lookup({})},
        ReplyCase{"root_not_an_object", "[1,2]", "NONE", Lookup({}, true, false)},
        ReplyCase{"component_not_an_object",
                  REPLY(COMPONENT("\"Tulum\"", "\"locality\"") ",\"x\"," COMPONENT("\"Cozumel\"",
                                                                                   "\"locality\"")),
                  "TULUM", Lookup({"TULUM"}, true, false)},
        ReplyCase{"empty_body", "", "NONE", Lookup({}, false)}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

#undef REPLY
#undef COMPONENT

}  // namespace
}  // namespace backend_test
