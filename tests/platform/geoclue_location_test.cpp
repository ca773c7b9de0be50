// The desktop's location service against a fake GeoClue (python-dbusmock) on a private bus that
// the test starts, so no system bus is needed.
#include "platform/geoclue_location.hpp"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// PASEO_TEST_SOURCE_DIR has to be defined as a string literal by the build, since it is joined to
// the path at compile time.
const char* const kTemplate = PASEO_TEST_SOURCE_DIR "/platform/fake_geoclue.py";

// A Python that has dbusmock, or empty.
std::string PythonWithDbusmock() {
  // The absolute path goes first, so a python3 found earlier in PATH that lacks the module does
  // not by itself cause a skip. The import runs in a shell with its output discarded, and only
  // exit status 0 counts.
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(python) + " -c 'import dbusmock' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return python;
  }
  return {};
}

extern "C" char** environ;

// Starts a program with `env` placed ahead of the inherited environment and returns its pid, or -1
// when the fork fails. A `stdout_fd` below 0 leaves the child's output where the test's own goes.
// The pointer arrays borrow from `args` and `env`, which outlive the call.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int stdout_fd) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));  // first wins
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (stdout_fd >= 0) dup2(stdout_fd, STDOUT_FILENO);
  // Searches PATH, which the bare "python3" needs. It returns only on failure, and then _exit ends
  // the child without running the test program's exit handlers or flushing its copied output
  // buffers.
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

// The wait reaps the child, so no zombie is left and the process is gone before the next test. The
// -1 of a process that was not started is ignored; passed to kill it would signal every process
// the user may reach.
void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

template <typename Condition>
bool WaitFor(Condition condition, int timeout_ms = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look after the deadline, for a condition that came true during the final sleep. With
  // a timeout of 0 this is the only check.
  return condition();
}

// A private bus with a fake GeoClue on it, for one test.
class FakeGeoClue : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here returns from this function only, so each caller has to test
  // IsSkipped() and HasFatalFailure() before going on.
  void StartBus() {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    python_ = PythonWithDbusmock();
    if (python_.empty()) GTEST_SKIP() << "python3-dbusmock is not installed";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // --nofork keeps the daemon as the direct child, so daemon_ is the process that TearDown ends.
    // --print-address=1 writes the bus address to descriptor 1, which is the pipe.
    daemon_ =
        Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
              {}, fds[1]);
    // With the parent's write end closed, a daemon that dies before printing gives end of file and
    // a null from fgets; left open, the read would block for good.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    fclose(out);
    address_ = line;
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    ASSERT_FALSE(address_.empty());
    DBusError error;
    dbus_error_init(&error);
    // A private connection belongs to this test alone and is closed by it. Opened by address, it
    // is not yet known to the bus, so it has to be registered before it can send anything else.
    control_ = dbus_connection_open_private(address_.c_str(), &error);
    ASSERT_NE(control_, nullptr) << error.message;
    ASSERT_TRUE(dbus_bus_register(control_, &error)) << error.message;
  }

  // `parameters`: the template's parameters as JSON.
  void StartService(const std::string& parameters) {
    StartBus();
    if (IsSkipped() || HasFatalFailure()) return;
    mock_ = Spawn({python_, "-m", "dbusmock", "--template", kTemplate, "-p", parameters},
                  {"DBUS_SYSTEM_BUS_ADDRESS=" + address_}, -1);
    // The process exists well before it owns its name, so the name is polled for, up to 15
    // seconds. An error also reads as "no owner" and is simply tried again.
    ASSERT_TRUE(WaitFor(
        [&] { return dbus_bus_name_has_owner(control_, "org.freedesktop.GeoClue2", nullptr); },
        15000))
        << "the fake service did not come up";
  }

  // Runs after a skip or a failure too, at whatever stage the start had reached, which is why the
  // members begin as null and -1. libdbus requires a private connection to be closed before its
  // last reference is dropped.
  void TearDown() override {
    if (control_) {
      dbus_connection_close(control_);
      dbus_connection_unref(control_);
    }
    End(mock_);
    End(daemon_);
  }

  // Moves the fake's fix and blocks until it has replied, for at most 5 seconds, so the fake has
  // handled the change when this returns. The location under test learns of it separately and
  // still has to be waited for.
  void MoveFix(double latitude, double longitude) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.GeoClue2",
                                                     "/org/freedesktop/GeoClue2/Manager",
                                                     "org.freedesktop.DBus.Mock", "SetFix");
    dbus_message_append_args(call, DBUS_TYPE_DOUBLE, &latitude, DBUS_TYPE_DOUBLE, &longitude,
                             DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(control_, call, 5000, &error);
    dbus_message_unref(call);
    ASSERT_NE(reply, nullptr) << error.message;
    dbus_message_unref(reply);
  }

  std::string python_;
  std::string address_;
  pid_t daemon_ = -1;
  pid_t mock_ = -1;
  DBusConnection* control_ = nullptr;
};

// Compares exactly, so the fix must come through the bus without any rounding.
bool IsAt(const GeoClueLocation& location, double latitude, double longitude) {
  const LocationPosition p = location.last_position();
  return p.latitude == latitude && p.longitude == longitude;
}

TEST_F(FakeGeoClue, GrantedGivesTheServicesFix) {
  StartService(R"({"fix": [20.6296, -87.0739]})");
  if (IsSkipped() || HasFatalFailure()) return;
  GeoClueLocation location(address_);
  ASSERT_TRUE(location.WaitUntilProbed(5000));
  EXPECT_TRUE(location.Available());
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
  location.Start(10, 10);
  EXPECT_EQ(location.status(), LocationStatus::Initializing);  // at once, before the bus answers
  ASSERT_TRUE(WaitFor([&] { return location.status() == LocationStatus::Running; }))
      << location.last_error();
  EXPECT_TRUE(IsAt(location, 20.6296, -87.0739));
  location.Stop();
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
}

TEST_F(FakeGeoClue, RefusedFailsAndCountsAsSwitchedOff) {
  StartService(R"({"refuse": true, "fix": [20.6296, -87.0739]})");
  if (IsSkipped() || HasFatalFailure()) return;
  // Shared, because the service is given the source while the test keeps its own handle to read
  // last_error() and the position.
  auto location = std::make_shared<GeoClueLocation>(address_);
  LocationService service;
  service.set_source(location);
  ASSERT_TRUE(location->WaitUntilProbed(5000));
  EXPECT_TRUE(service.enabled_by_user());
  service.Start(10, 10);
  ASSERT_TRUE(WaitFor([&] { return service.status() == LocationStatus::Failed; }));
  EXPECT_NE(location->last_error().find("refused"), std::string::npos) << location->last_error();
  // The fake does have a fix configured, so a position still at 0, 0 shows that none was taken
  // after the refusal.
  EXPECT_TRUE(IsAt(*location, 0, 0));
  // The next detection takes the path of a service the app may not use.
  service.Stop();
  EXPECT_FALSE(service.enabled_by_user());
}

// Having no fix yet is neither a failure nor an error: the status stays at Initializing and
// last_error() stays empty.
TEST_F(FakeGeoClue, NoFixStaysInitializingUntilStopped) {
  StartService("{}");
  if (IsSkipped() || HasFatalFailure()) return;
  GeoClueLocation location(address_);
  ASSERT_TRUE(location.WaitUntilProbed(5000));
  location.Start(10, 10);
  // Long enough for the start to reach the service and be answered.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(location.status(), LocationStatus::Initializing) << location.last_error();
  EXPECT_TRUE(location.last_error().empty()) << location.last_error();
  location.Stop();
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
}

TEST_F(FakeGeoClue, MovingFixFollowsEachUpdateWhileStarted) {
  StartService(R"({"fix": [20.5, -87.0]})");
  if (IsSkipped() || HasFatalFailure()) return;
  GeoClueLocation location(address_);
  ASSERT_TRUE(location.WaitUntilProbed(5000));
  location.Start(10, 10);
  ASSERT_TRUE(WaitFor([&] { return IsAt(location, 20.5, -87.0); })) << location.last_error();
  MoveFix(20.6, -87.1);
  ASSERT_TRUE(WaitFor([&] { return IsAt(location, 20.6, -87.1); })) << location.last_error();
  MoveFix(20.7, -87.2);
  ASSERT_TRUE(WaitFor([&] { return IsAt(location, 20.7, -87.2); })) << location.last_error();
  EXPECT_EQ(location.status(), LocationStatus::Running);

  // Stopped, the service gives no more fixes and none is taken.
  location.Stop();
  // The fake has answered this call before the sleep begins, so the 200 ms are left for a stray
  // update to arrive. The position then still holds the last fix from before the stop.
  MoveFix(21.0, -88.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(IsAt(location, 20.7, -87.2));
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
}

// The bus runs but nobody owns the service's name. Start() then leaves the status at Stopped,
// where a refusal ends in Failed.
TEST_F(FakeGeoClue, WithoutTheServiceTheLocationIsSwitchedOff) {
  StartBus();
  if (IsSkipped() || HasFatalFailure()) return;
  LocationService service;
  auto source = std::make_shared<GeoClueLocation>(address_);
  service.set_source(source);
  ASSERT_TRUE(source->WaitUntilProbed(5000));
  EXPECT_FALSE(service.enabled_by_user());
  service.Start(10, 10);
  EXPECT_EQ(service.status(), LocationStatus::Stopped);
  EXPECT_NE(source->last_error().find("not on the bus"), std::string::npos);
}

// Needs neither the daemon nor Python, so it runs outside the fixture and is not skipped where
// they are missing.
TEST(GeoClueLocationTest, UnreachableBusIsSwitchedOff) {
  GeoClueLocation location("unix:path=/nonexistent/paseo-test-bus");
  ASSERT_TRUE(location.WaitUntilProbed(5000));
  EXPECT_FALSE(location.Available());
  EXPECT_NE(location.last_error().find("no bus"), std::string::npos) << location.last_error();
}

}  // namespace
}  // namespace platform
