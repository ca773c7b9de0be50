// The destination detection against the development backend's geocoder: the location
// service's states, each destination and elsewhere, and the geocoder's failures.

#include "backend/location_requests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device.hpp"
#include "platform/reply_reader.hpp"
#include "tests/backend/location_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;
using platform::LocationStatus;

// One run of the detection: setup bends the prepared phone, the rest is what must be seen
// afterwards. Lines leaves out the start line, which every case shares. Zero starts and stops mean
// the detection gave up before it touched the location service.
struct DetectionCase {
  const char* name;
  std::function<void(LocationTest&)> setup;
  const char* city;
  Lines lines;
  int starts;
  int stops;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) {
  *os << c.name;
}

// Sets the position the simulated device will report; latitude comes first, in degrees.
void At(LocationTest& t, double latitude, double longitude) {
  t.phone.device.location.set_position({latitude, longitude});
}

// Builds a status sequence with n initializing entries in front, so Initializing(1, {Failed}) is
// one wait followed by a failure.
std::vector<LocationStatus> Initializing(int n, std::vector<LocationStatus> then) {
  std::vector<LocationStatus> s(static_cast<std::size_t>(n), LocationStatus::Initializing);
  s.insert(s.end(), then.begin(), then.end());
  return s;
}

class DetectionTest : public LocationTest, public testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionTest, EndsWithTheLocalityOrNone) {
  const DetectionCase& c = GetParam();
  // The default position lies in Playa del Carmen and is set before setup runs, so a case can move
  // the phone by calling At itself.
  At(*this, 20.6296, -87.0739);
  c.setup(*this);
  // Clearing after setup keeps anything logged while preparing the phone out of the comparison.
  phone.log.Clear();

  rs->GetActualLocation();
  // The detection goes on over several frames, so the results below mean something only once it
  // has settled.
  ASSERT_TRUE(Settle());

  // The fixture starts the city as OLD, so even an expected NONE shows that the detection wrote
  // the value.
  EXPECT_EQ(dm->ciudadActual, c.city);
  EXPECT_EQ(rs->city, c.city);
  EXPECT_EQ(DetectionLines(), Join({{kStart}, c.lines}));
  const auto& starts = phone.device.location.starts();
  // The count is asserted first; with zero expected starts the loop below has nothing to check.
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.starts));
  for (const platform::LocationStart& s : starts) {
    EXPECT_EQ(s.desired_accuracy_m, 10);
    EXPECT_EQ(s.update_distance_m, 10);
  }
  // A service that was started must also be stopped on every way out, whether by failure, timeout
  // or success.
  EXPECT_EQ(phone.device.location.stops(), c.stops);
}

// Endings that never reach the geocoder. Each one takes the place of the lookup lines, which is
// why the cases below pair them with waits or use them alone.
const char* kNoInternet = "LogTest: Fin por falta de internet";
const char* kNotAllowed = "LogTest: Fin por no permiso del usuario";
const char* kTooLong = "LogTest: Fin por mucho tiempo";
const char* kFailed = "LogTest: Fin por falla en localizacion";

// These cases vary the phone and leave the geocoder healthy. The first four end before the service
// starts; the others do start it and differ in how its status develops.
INSTANTIATE_TEST_SUITE_P(
    Device, DetectionTest,
    testing::Values(
        DetectionCase{"offline",
                      [](LocationTest& t) {
                        // Being offline ends with the same message as the client's first second in
                        // the next case, so the log alone cannot tell the two apart.
                        t.phone.device.reachability = platform::Reachability::NotReachable;
                      },
                      "NONE",
                      {kNoInternet},
                      0,
                      0},
        DetectionCase{"first_second",
                      [](LocationTest& t) { t.rs->timer = 0.5f; },
                      "NONE",
                      {kNoInternet},
                      0,
                      0},
        DetectionCase{"service_off",
                      [](LocationTest& t) { t.phone.device.location.set_enabled_by_user(false); },
                      "NONE",
                      {kNotAllowed},
                      0,
                      0},
        DetectionCase{"permission_denied",
                      [](LocationTest& t) { t.phone.device.permissions.Revoke(kFine); },
                      "NONE",
                      {kNotAllowed},
                      0,
                      0},
        DetectionCase{"failed_after_a_wait",
                      [](LocationTest& t) {
                        // One initializing entry costs one wait line before the failure is
                        // noticed, while the next case fails without any wait.
                        t.phone.device.location.set_start_sequence(
                            Initializing(1, {LocationStatus::Failed}));
                      },
                      "NONE", Join({Waits(1), {kFailed}}), 1, 1},
        DetectionCase{"failed_at_once",
                      [](LocationTest& t) {
                        t.phone.device.location.set_start_sequence({LocationStatus::Failed});
                      },
                      "NONE",
                      {kFailed},
                      1,
                      1},
        DetectionCase{"never_ready",
                      [](LocationTest& t) {
                        // A single entry is enough for twenty waits, since the last status of a
                        // sequence stays in force.
                        t.phone.device.location.set_start_sequence({LocationStatus::Initializing});
                      },
                      "NONE", Join({Waits(20), {kTooLong}}), 1, 1},
        DetectionCase{"ready_after_19_waits",
                      [](LocationTest& t) {
                        // The upper edge of the wait: running after 19 waits still leads to a
                        // lookup, and after 20 the detection gives up even though the service has
                        // become ready.
                        t.phone.device.location.set_start_sequence(
                            Initializing(19, {LocationStatus::Running}));
                      },
                      "PLAYA DEL CARMEN", Join({Waits(19), Lookup({"PLAYA DEL CARMEN"})}), 1, 1},
        // The position arrives, but only after the 20th wait: too late.
        DetectionCase{"ready_after_20_waits",
                      [](LocationTest& t) {
                        t.phone.device.location.set_start_sequence(
                            Initializing(20, {LocationStatus::Running}));
                      },
                      "NONE", Join({Waits(20), {kTooLong}}), 1, 1},
        DetectionCase{"running_at_once",
                      [](LocationTest& t) {
                        t.phone.device.location.set_start_sequence({LocationStatus::Running});
                      },
                      "PLAYA DEL CARMEN", Lookup({"PLAYA DEL CARMEN"}), 1, 1}),
    [](const testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

// No case here sets a status sequence, so each log begins with the one wait of the simulated
// service's default start. The first five positions each lie in one destination. A position
// elsewhere and a wrong key both give readable JSON without a locality, so their logs match; the
// spoiled replies are not readable and drop the capture and Data lines.
INSTANTIATE_TEST_SUITE_P(
    Geocoder, DetectionTest,
    testing::Values(
        DetectionCase{"playa_del_carmen", [](LocationTest& t) { At(t, 20.6296, -87.0739); },
                      "PLAYA DEL CARMEN", Join({Waits(1), Lookup({"PLAYA DEL CARMEN"})}), 1, 1},
        DetectionCase{"puerto_aventuras", [](LocationTest& t) { At(t, 20.4950, -87.2270); },
                      "PUERTO AVENTURAS", Join({Waits(1), Lookup({"PUERTO AVENTURAS"})}), 1, 1},
        DetectionCase{"cozumel", [](LocationTest& t) { At(t, 20.51, -86.95); }, "COZUMEL",
                      Join({Waits(1), Lookup({"COZUMEL"})}), 1, 1},
        DetectionCase{"tulum", [](LocationTest& t) { At(t, 20.2114, -87.4654); }, "TULUM",
                      Join({Waits(1), Lookup({"TULUM"})}), 1, 1},
        DetectionCase{"bacalar", [](LocationTest& t) { At(t, 18.6769, -88.3953); }, "BACALAR",
                      Join({Waits(1), Lookup({"BACALAR"})}), 1, 1},
        DetectionCase{"outside_every_destination",
                      [](LocationTest& t) { At(t, 19.4326, -99.1332); }, "NONE",
                      Join({Waits(1), Lookup({})}), 1, 1},
        DetectionCase{"wrong_key",
                      [](LocationTest& t) { t.phone.settings.geocoding_api_key = "not-the-key"; },
                      "NONE", Join({Waits(1), Lookup({})}), 1, 1},
        DetectionCase{"http_error",
                      [](LocationTest&) { RequestTest::Spoil("GEOCODE", FaultKind::kHttpStatus); },
                      "NONE", Join({Waits(1), Lookup({}, false)}), 1, 1},
        DetectionCase{
            "not_json",
            [](LocationTest&) { RequestTest::Spoil("GEOCODE", FaultKind::kMalformedJson); }, "NONE",
            Join({Waits(1), Lookup({}, false)}), 1, 1},
        DetectionCase{"html_page",
                      [](LocationTest&) { RequestTest::Spoil("GEOCODE", FaultKind::kHtmlPage); },
                      "NONE", Join({Waits(1), Lookup({}, false)}), 1, 1},
        DetectionCase{
            "connection_closed",
            [](LocationTest&) { RequestTest::Spoil("GEOCODE", FaultKind::kCloseConnection); },
            "NONE", Join({Waits(1), Lookup({}, false)}), 1, 1}),
    [](const testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

// Follows the coordinates from the device to the query string that the server logged.
TEST_F(LocationTest, LookupSendsThePositionAndTheKey) {
  // The latitude has more digits than are sent and is cut to seven significant ones, 20.50831. The
  // longitude already has seven and passes unchanged.
  At(*this, 20.508312345, -86.94581);
  rs->GetActualLocation();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rs->latitud, "20.50831");
  EXPECT_EQ(rs->longitud, "-86.94581");
  // The backend logs every request it gets, so the lookups are picked out by path; exactly one
  // must remain.
  std::vector<devserver::LoggedRequest> lookups;
  for (const devserver::LoggedRequest& r : Backend().RequestLog())
    if (r.path == "/maps/api/geocode/json") lookups.push_back(r);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].method, "GET");
  // Names, values and order are all compared, so the position has to come before the key.
  EXPECT_EQ(FieldsOf(lookups[0]),
            (Fields{{"latlng", "20.50831,-86.94581"}, {"key", "paseo-dev-key"}}));
  EXPECT_EQ(dm->ciudadActual, "COZUMEL");
}

TEST_F(LocationTest, ALookupThatOutlastsTheTimeOutEndsWithNone) {
  devserver::Fault slow;
  slow.kind = FaultKind::kDelay;
  // This delay is real time on the server, in milliseconds, whereas the client's timeout is
  // counted in engine time.
  slow.delay_ms = 3000;
  Backend().SetFault("GEOCODE", slow);
  rs->GetActualLocation();
  // Engine time runs ahead of the slow reply: the lookup's ten seconds pass first.
  for (int i = 0; i < 50 && rs->task_count() > 0; ++i) {
    // The two waits are given 2 ms each, about 200 ms over fifty rounds and far below the 3000 ms
    // delay, so the reply cannot arrive first.
    phone.http.Wait(std::chrono::milliseconds(2));
    platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(2));
    // Each frame advances the engine by 4 seconds, so three of them (12 s) already exceed the
    // ten-second limit.
    phone.world.Frame(4.0);
  }
  // The loop can also end by running out of rounds, so this confirms that the detection really
  // finished.
  EXPECT_EQ(rs->task_count(), 0u);
  EXPECT_EQ(dm->ciudadActual, "NONE");
  // A timeout leaves the same lines as an unreadable reply: no capture line, city NONE, and the
  // normal end of the process.
  EXPECT_EQ(DetectionLines(), Join({{kStart}, Waits(1), Lookup({}, false)}));
  EXPECT_EQ(phone.device.location.stops(), 1);
}

}  // namespace
}  // namespace backend_test
