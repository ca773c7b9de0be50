/*
 * Checks that parsed options, once applied to a simulated phone, show up in what its device
 * reports: language, network, position, permissions, random draws, clock and screen. Each table
 * row goes through the real option parser, then ConfigurePhone, then a check on the resulting
 * device. Further tests cover the choice of position source, the clock's advance and the opening
 * of links. The link tests change PATH for the whole process, so their fixture sets it before
 * configuring the phone and restores it afterwards.
 */
#include "app/phone.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/shell.hpp"

namespace app {
namespace {

// One command line and what the phone must look like after it.
struct Case {
  const char* name;
  std::vector<std::string_view> args;
  // Takes the phone by non-const reference because some checks act on it, by requesting a
  // permission or drawing a random number.
  std::function<bool(Phone&)> check;
};

// Makes GoogleTest print the row's name rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ConfigurePhoneTest : public testing::TestWithParam<Case> {};

TEST_P(ConfigurePhoneTest, DeviceReportsWhatTheOptionsSay) {
  OptionsResult parsed = ParseOptions(GetParam().args);
  // Stops here when the arguments themselves are refused, so a parser error is not mistaken for a
  // wrongly configured phone.
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  Phone phone;
  // Done before ConfigurePhone so that nothing it logs is echoed into the test output.
  phone.log.set_echo(platform::LogEcho::None);
  ConfigurePhone(parsed.options, ShellSettings{}, false, phone);
  EXPECT_TRUE(GetParam().check(phone));
}

const Case kCases[] = {
    {"DefaultsAreOnlineAndGranting",
     {},
     [](Phone& p) {
       // A permission is requested first and only then queried; the PermissionDenied row goes
       // through the same two steps and must get the opposite answer.
       p.device.permissions.RequestPermission("android.permission.ACCESS_FINE_LOCATION");
       return p.device.reachability != platform::Reachability::NotReachable &&
              p.device.permissions.HasPermission("android.permission.ACCESS_FINE_LOCATION");
     }},
    {"Language", {"--lang", "es"}, [](Phone& p) { return p.device.language == "es"; }},
    {"NetworkOff",
     {"--network", "off"},
     [](Phone& p) { return p.device.reachability == platform::Reachability::NotReachable; }},
    {"Position",
     {"--position", "20.5,-87.25"},
     [](Phone& p) {
       // Both numbers are exact in binary, so comparing them with == is sound.
       auto at = p.device.location.last_position();
       return at.latitude == 20.5 && at.longitude == -87.25;
     }},
    {"PermissionDenied",
     {"--location-permission", "denied"},
     [](Phone& p) {
       p.device.permissions.RequestPermission("android.permission.ACCESS_FINE_LOCATION");
       return !p.device.permissions.HasPermission("android.permission.ACCESS_FINE_LOCATION");
     }},
    {"SeedRepeatsDraws",
     {"--seed", "7"},
     [](Phone& p) {
       // An independent generator with the same seed must give the same first number. This also
       // means that configuring the phone may not use up a draw after seeding.
       platform::Random same(7);
       return p.device.random.Range(0, 1000000) == same.Range(0, 1000000);
     }},
    {"DateStartsAtNoon",
     {"--date", "2024-02-29"},
     [](Phone& p) {
       // A date without a time starts at 12:00:00, not at midnight.
       return p.device.clock.Now() == platform::LocalDateTime{2024, 2, 29, 12, 0, 0};
     }},
    {"DateAtTime",
     {"--date", "2024-02-29", "--time", "21:30"},
     [](Phone& p) {
       return p.device.clock.Now() == platform::LocalDateTime{2024, 2, 29, 21, 30, 0};
     }},
    {"TimeAloneKeepsTodaysDate",
     {"--time", "00:05"},
     [](Phone& p) {
       // Reads the real clock, as --time alone replaces only the time of day.
       platform::LocalDateTime today = platform::LocalClock().Now();
       platform::LocalDateTime now = p.device.clock.Now();
       // Unless the test runs across midnight.
       return now.year == today.year && now.month == today.month && now.day == today.day &&
              now.hour == 0 && now.minute == 5 && now.second == 0;
     }},
    {"SafeAreaLeavesTheStatusBarOut",
     {},
     [](Phone& p) {
       // The screen is 360 by 640 and 24 units go to the status bar, which leaves a safe area 616
       // high starting at y = 0.
       const auto& s = p.device.screen;
       return s.width == 360 && s.height == 640 && s.safe_area.y == 0 &&
              s.safe_area.height == 640 - 24;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, ConfigurePhoneTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped program reads the desktop's service unless --position fixes the position.
TEST(UseDesktopLocationTest, PositionOptionKeepsTheFixedPosition) {
  // The arguments, and whether the phone should end up with a location source attached.
  struct Row {
    std::vector<std::string_view> args;
    bool desktop;
  };
  for (const Row& row : {Row{{}, true}, Row{{"--position", "20.5,-87.25"}, false}}) {
    OptionsResult parsed = ParseOptions(row.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    Phone phone;
    ConfigurePhone(parsed.options, ShellSettings{}, false, phone);
    // Called after ConfigurePhone, which has by then applied any fixed position; this call must
    // leave that position in charge.
    UseDesktopLocation(parsed.options, phone);
    // Prints the number of arguments on failure, which tells the rows apart: 0 for the plain row,
    // 2 for the one with --position.
    EXPECT_EQ(phone.device.location.has_source(), row.desktop) << row.args.size();
    if (!row.desktop) {
      EXPECT_EQ(phone.device.location.last_position().latitude, 20.5);
    }
  }
}

TEST(AdvanceClockTest, DateRunsWithEngineTimeAcrossMidnight) {
  Phone phone;
  ConfigurePhone(ParseOptions({"--date", "2023-12-31"}).options, ShellSettings{}, false, phone);
  // The clock starts at noon, so 12 * 3600 seconds lead to midnight and the remaining 61.7 to
  // 00:01:01 on 1 January 2024. The fraction of a second is dropped, and day, month and year all
  // roll over.
  AdvanceClock(phone, 12 * 3600 + 61.7);
  EXPECT_EQ(phone.device.clock.Now(), (platform::LocalDateTime{2024, 1, 1, 0, 1, 1}));
}

// Runs with PATH pointing at a directory of our own, restored afterwards.
class LinksTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    saved_path_ = path ? path : "";
    // One directory per test and process: ctest runs the cases side by side.
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("paseo_links_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind, such as an opened.txt
    // that would end a wait too soon.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "bin");
    // The new bin directory is empty, so an xdg-open installed on the machine is neither found nor
    // started by these tests.
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    phone_.log.set_echo(platform::LogEcho::None);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    // A failed test leaves its directory in place, so the files it produced can be looked at.
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Called by each test rather than by SetUp, since the tests differ in whether there is a window
  // and in what PATH holds at that moment.
  void Configure(bool window) { ConfigurePhone(Options{}, ShellSettings{}, window, phone_); }
  // True if any line logged so far contains the text, wherever in the line it stands.
  bool Logged(std::string_view text) const {
    for (const auto& line : phone_.log.lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::string saved_path_;
  std::filesystem::path dir_;
  Phone phone_;
};

// Without a window the address is logged and nothing more is tried, so the log does not mention
// xdg-open even though PATH has none.
TEST_F(LinksTest, HeadlessOnlyLogsTheAddress) {
  Configure(false);
  phone_.device.links.OpenURL("tel://5551234");
  EXPECT_TRUE(Logged("OpenURL: tel://5551234"));
  EXPECT_FALSE(Logged("xdg-open"));
}

TEST_F(LinksTest, WindowWithoutXdgOpenLogsThatItIsMissing) {
  Configure(true);
  phone_.device.links.OpenURL("https://paseo.example/");
  EXPECT_TRUE(Logged("OpenURL: https://paseo.example/"));
  EXPECT_TRUE(Logged("xdg-open not found"));
}

TEST_F(LinksTest, WindowHandsTheAddressToXdgOpen) {
  auto out = dir_ / "opened.txt";
  auto script = dir_ / "bin" / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out.string() << ".tmp' && mv '"
                        << out.string() << ".tmp' '" << out.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // The test's own directory comes first, so its xdg-open wins over an installed one. The system
  // directories are needed because the script calls mv.
  setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  Configure(true);
  phone_.device.links.OpenURL("https://paseo.example/a b");
  // Polls for at most 500 times 10 ms, about 5 s, and leaves as soon as the file exists.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // If the file never appeared, this reads an empty string and the comparison below fails.
  std::ifstream in(out);
  std::string opened((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(opened, "https://paseo.example/a b");  // one argument, no shell in between
  EXPECT_FALSE(Logged("xdg-open not found"));
}

TEST(ProgramInPathTest, FindsOnlyExecutables) {
  // Relies on the PATH the tests were started with, which is why LinksTest has to put it back.
  EXPECT_TRUE(ProgramInPath("sh"));
  EXPECT_FALSE(ProgramInPath("paseo-no-such-program"));
}

}  // namespace
}  // namespace app
