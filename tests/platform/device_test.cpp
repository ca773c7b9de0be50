/*
 * Exercises the simulated phone services in turn: location, permissions, keyboard, calendar
 * arithmetic, clock, random numbers and the device object that groups settings. Each test builds
 * its own objects, so no state passes from one test to the next. The usual course is to script an
 * outcome, make the call an app would make, then read back the resulting state and the recorded
 * calls. Reading is not neutral for location: a status read moves a scripted sequence on, so the
 * number and order of reads matter.
 */
#include "platform/device.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::LocationStatus;

// The script is consumed by reads, not by time: each status() after Start takes the next entry,
// and the last entry repeats once the list runs out. The read before Start returns Stopped and
// uses up nothing.
TEST(LocationService, StartPlaysTheStatusSequenceAndKeepsItsLastStatus) {
  platform::LocationService location;
  location.set_start_sequence(
      {LocationStatus::Initializing, LocationStatus::Initializing, LocationStatus::Running});
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
  location.Start(10, 10);
  std::vector<LocationStatus> seen;
  // Five reads of a three-entry script give Initializing, Initializing, Running, then Running
  // twice more. Another read between Start and this loop would shift the result by one.
  for (int i = 0; i < 5; ++i) seen.push_back(location.status());
  EXPECT_EQ(seen, (std::vector<LocationStatus>{
                      LocationStatus::Initializing, LocationStatus::Initializing,
                      LocationStatus::Running, LocationStatus::Running, LocationStatus::Running}));
  location.Stop();
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
  ASSERT_EQ(location.starts().size(), 1u);
  EXPECT_EQ(location.starts()[0].desired_accuracy_m, 10);
  EXPECT_EQ(location.starts()[0].update_distance_m, 10);
  EXPECT_EQ(location.stops(), 1);
}

// Each status check also moves the script on by one. The second Start leaves the position alone,
// so the next read gives Failed; the third finds a failed service and rewinds to Initializing. All
// three calls are recorded, whether or not they restarted anything.
TEST(LocationService, RestartsOnlyWhenNotAlreadyOn) {
  platform::LocationService location;
  location.set_start_sequence({LocationStatus::Initializing, LocationStatus::Failed});
  location.Start(10, 10);
  EXPECT_EQ(location.status(), LocationStatus::Initializing);
  location.Start(10, 10);  // already on: the sequence goes on
  EXPECT_EQ(location.status(), LocationStatus::Failed);
  location.Start(5, 5);  // failed: a new start begins again
  EXPECT_EQ(location.status(), LocationStatus::Initializing);
  EXPECT_EQ(location.starts().size(), 3u);
}

TEST(LocationService, SwitchedOffByTheUserNothingStarts) {
  platform::LocationService location;
  // The switch is set before Start because it is the Start call that it holds back.
  location.set_enabled_by_user(false);
  EXPECT_FALSE(location.enabled_by_user());
  location.Start(10, 10);
  EXPECT_EQ(location.status(), LocationStatus::Stopped);
  EXPECT_EQ(location.starts().size(), 1u);  // the attempt is still recorded
}

TEST(LocationService, ReportsTheSetPosition) {
  platform::LocationService location;
  location.set_position({20.5083, -86.9458});
  EXPECT_DOUBLE_EQ(location.last_position().latitude, 20.5083);
  EXPECT_DOUBLE_EQ(location.last_position().longitude, -86.9458);
}

TEST(Permissions, PromptIsRecordedAndAnsweredAsSet) {
  const char* fine = "android.permission.ACCESS_FINE_LOCATION";
  struct Case {
    const char* name;
    platform::PermissionAnswer answer;
    bool granted_before;
    bool granted_after;
  };
  // Grant sets the stored permission, Deny clears it even if it was held before, and NoAnswer
  // leaves it as it was. That is why NoAnswer appears with both starting states.
  const Case cases[] = {
      {"grant", platform::PermissionAnswer::Grant, false, true},
      {"deny", platform::PermissionAnswer::Deny, false, false},
      {"deny revokes", platform::PermissionAnswer::Deny, true, false},
      {"no answer", platform::PermissionAnswer::NoAnswer, false, false},
      {"no answer keeps", platform::PermissionAnswer::NoAnswer, true, true},
  };
  for (const Case& c : cases) {
    platform::Permissions permissions;
    if (c.granted_before) permissions.Grant(fine);
    permissions.set_prompt_answer(c.answer);
    permissions.RequestPermission(fine);
    EXPECT_EQ(permissions.HasPermission(fine), c.granted_after) << c.name;
    // The prompt is recorded even when the permission was already held, as in the revoking case.
    EXPECT_EQ(permissions.prompts(), std::vector<std::string>{fine}) << c.name;
    // Answers are kept per permission name, so a different one stays ungranted.
    EXPECT_FALSE(permissions.HasPermission("android.permission.CAMERA")) << c.name;
  }
}

TEST(Keyboard, ListenersHearEveryChangeAndMayReopen) {
  platform::Keyboard keyboard;
  keyboard.Open({"abc", platform::KeyboardType::Email, true, false, false});
  EXPECT_TRUE(keyboard.is_open());
  EXPECT_EQ(keyboard.status(), platform::KeyboardStatus::Visible);
  EXPECT_EQ(keyboard.text(), "abc");
  std::vector<platform::KeyboardStatus> heard;
  // Registered after the first Open, so that opening's Visible is not among the statuses heard.
  keyboard.AddStatusListener([&](platform::KeyboardStatus status) {
    // Recording comes before reopening, so Done stays ahead of Visible even if Open notifies
    // straight away.
    heard.push_back(status);
    // The search field's habit: reopen, masked, whenever the status changes.
    keyboard.Open({"", platform::KeyboardType::Default, false, false, true});
  });
  keyboard.Type("cancun");
  EXPECT_EQ(keyboard.text(), "cancun");
  // Done reaches the listener, whose Open brings the status back to Visible and so calls it a
  // second time. The earlier Type changed the text but not the status, so it left no entry.
  keyboard.Finish(platform::KeyboardStatus::Done);
  // Reopening a visible keyboard is no change, so the chain ends.
  EXPECT_EQ(heard, (std::vector<platform::KeyboardStatus>{platform::KeyboardStatus::Done,
                                                          platform::KeyboardStatus::Visible}));
  // One opening comes from the test and two from the listener: an Open that changes no status is
  // still recorded.
  ASSERT_EQ(keyboard.openings().size(), 3u);
  EXPECT_EQ(keyboard.openings()[0].type, platform::KeyboardType::Email);
  EXPECT_TRUE(keyboard.openings()[1].secure);
  EXPECT_FALSE(keyboard.openings()[1].autocorrection);
  EXPECT_TRUE(keyboard.is_open());
  EXPECT_EQ(keyboard.text(), "");
}

TEST(Keyboard, CloseLosesFocus) {
  platform::Keyboard keyboard;
  keyboard.Open({});
  keyboard.Close();
  EXPECT_FALSE(keyboard.is_open());
  EXPECT_EQ(keyboard.status(), platform::KeyboardStatus::LostFocus);
}

TEST(Calendar, MonthLengthsAndWeekdays) {
  struct Case {
    int year, month, days, first_weekday;
  };
  // Weekdays run from Monday as 1 to Saturday as 6 in these rows; 1 March 2021 was a Monday. The
  // February rows cover the Gregorian leap rule: 2024 divides by 4, 2100 by 100 but not by 400,
  // and 2000 by 400.
  const Case cases[] = {
      {2021, 3, 31, 1}, {2024, 2, 29, 4}, {2023, 2, 28, 3},  {2100, 2, 28, 1},
      {2000, 2, 29, 2}, {2023, 4, 30, 6}, {2023, 12, 31, 5}, {2022, 10, 31, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(platform::DayOfWeek({c.year, c.month, 1}), c.first_weekday)
        << c.year << "-" << c.month;
  }
}

TEST(Calendar, ArithmeticCrossesMonthsAndYearsAndClampsTheDay) {
  using platform::LocalDateTime;
  struct Case {
    const char* name;
    LocalDateTime result, expected;
  };
  // Carries a time of day to show that it survives: one month on gives 28 February at 18:30:05,
  // one day on gives 1 February at the same time. Clamping belongs to AddMonths; AddDays rolls
  // over.
  const LocalDateTime jan31{2023, 1, 31, 18, 30, 5};
  const Case cases[] = {
      {"month forward clamps", platform::AddMonths(jan31, 1), {2023, 2, 28, 18, 30, 5}},
      {"leap february", platform::AddMonths({2024, 1, 31}, 1), {2024, 2, 29}},
      {"back across a year", platform::AddMonths({2023, 1, 15}, -1), {2022, 12, 15}},
      {"forward across a year", platform::AddMonths({2023, 12, 31}, 1), {2024, 1, 31}},
      {"back clamps", platform::AddMonths({2023, 3, 31}, -1), {2023, 2, 28}},
      {"days across a month", platform::AddDays(jan31, 1), {2023, 2, 1, 18, 30, 5}},
      {"days across a year", platform::AddDays({2023, 12, 31}, 1), {2024, 1, 1}},
      {"days backwards", platform::AddDays({2024, 3, 1}, -1), {2024, 2, 29}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected)
        << c.name << ": " << c.result.year << "-" << c.result.month << "-" << c.result.day;
  }
  EXPECT_FALSE(platform::IsValidDate({2023, 2, 29}));
  EXPECT_FALSE(platform::IsValidDate({2023, 13, 1}));
  EXPECT_TRUE(platform::IsValidDate({2024, 2, 29, 23, 59, 59}));
}

TEST(LocalClock, SetTimeStaysUntilTheSystemTimeIsAskedFor) {
  platform::LocalClock clock;
  clock.Set({2021, 3, 5, 9, 15, 0});
  EXPECT_EQ(clock.Now(), (platform::LocalDateTime{2021, 3, 5, 9, 15, 0}));
  clock.UseSystemTime();
  EXPECT_TRUE(platform::IsValidDate(clock.Now()));
  // The real time can't be known here, so the check is a lower bound and relies on the machine's
  // clock standing at 2024 or later.
  EXPECT_GE(clock.Now().year, 2024);
}

TEST(Random, SameSeedSameDraws) {
  platform::Random a(42), b(42), c(43);
  std::vector<int> draws_a, draws_b, draws_c;
  // The draws are interleaved, so generators that shared hidden state would break the match
  // between a and b.
  for (int i = 0; i < 20; ++i) {
    draws_a.push_back(a.Range(0, 214748364));
    draws_b.push_back(b.Range(0, 214748364));
    draws_c.push_back(c.Range(0, 214748364));
  }
  EXPECT_EQ(draws_a, draws_b);
  EXPECT_NE(draws_a, draws_c);
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Value(), b.Value());
}

TEST(Random, DrawsStayInTheirRanges) {
  // The fixed seed makes the run repeatable, so the check on distinct values can't pass one day
  // and fail the next.
  platform::Random random(1);
  std::set<int> small;
  for (int i = 0; i < 2000; ++i) {
    // Range includes its lower bound and excludes the upper one: the possible results are -2, -1,
    // 0, 1 and 2, hence the five distinct values expected below. Value may reach its upper end of
    // 1.
    int r = random.Range(-2, 3);
    ASSERT_GE(r, -2);
    ASSERT_LT(r, 3);
    small.insert(r);
    float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(small.size(), 5u);  // every value of a small range comes up
  // An empty or reversed range returns the first argument.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 1), 5);
}

TEST(Device, SettableValuesAndCountedCollections) {
  platform::Device device;
  device.language = "es";
  device.reachability = platform::Reachability::NotReachable;
  device.version = "1.2.3";
  device.screen.width = 720;
  device.screen.safe_area = {0, 40, 720, 1200};
  device.screen.touches.push_back({0, {10, 20}, {1, -1}, platform::TouchPhase::Moved});
  device.RequestMemoryCollection();
  device.RequestMemoryCollection();
  EXPECT_EQ(device.memory_collections, 2);
  EXPECT_EQ(device.screen.touch_count(), 1);
  EXPECT_EQ(device.screen.safe_area.y, 40);
  device.links.OpenURL("tel://5551234");
  EXPECT_EQ(device.links.opened(), std::vector<std::string>{"tel://5551234"});
}

TEST(Device, LanguageOfLocaleNames) {
  // The language is the part before the first underscore or dot, in lower case, and may have three
  // letters. C and POSIX name no language and give an empty code, even with an encoding attached.
  const std::pair<const char*, const char*> cases[] = {
      {"es_MX.UTF-8", "es"},
      {"es", "es"},
      {"en_US", "en"},
      {"pt_BR.UTF-8@euro", "pt"},
      {"C", ""},
      {"POSIX", ""},
      {"", ""},
      {"C.UTF-8", ""},
      {"ES_es", "es"},
      {"fil_PH", "fil"},
  };
  for (auto [locale, code] : cases) EXPECT_EQ(platform::LanguageOfLocale(locale), code) << locale;
}

}  // namespace
