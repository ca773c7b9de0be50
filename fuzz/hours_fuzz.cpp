// The hours-text reader on any text: the hours it gives keep their promises, ASCII letter case
// changes nothing, and the open state at any moment is consistent with the hours.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/opening_hours.hpp"
#include "fuzz/check.hpp"

namespace {

using core::OpeningHours;
using core::OpenState;

// A range starts within its own day but may close after midnight, so close is counted from that
// day's start: 22:00 to 02:00 is open 1320, close 1560. A range lasts at most 24 hours. Ranges are
// sorted by opening, and equal openings are accepted.
void CheckHours(const OpeningHours& hours) {
  for (const core::DayHours& day : hours.days) {
    if (!day.known) FUZZ_CHECK(day.ranges.empty());
    int previous_open = -1;
    for (const core::OpeningRange& r : day.ranges) {
      FUZZ_CHECK(r.open >= 0 && r.open < core::kMinutesPerDay);
      FUZZ_CHECK(r.close > r.open && r.close <= r.open + core::kMinutesPerDay);
      FUZZ_CHECK(r.open >= previous_open);
      previous_open = r.open;
    }
  }
}

// Recomputes openness directly from the ranges, closing minute excluded. Yesterday's ranges count
// too, with the minute moved on one day: under a range of 1320 to 1560, minute 60 of the next day
// becomes 1500 and is inside.
bool InsideSomeRange(const OpeningHours& hours, int weekday, int minute) {
  const int yesterday = (weekday + 6) % 7;
  for (const core::OpeningRange& r : hours.days[weekday].ranges)
    if (r.open <= minute && minute < r.close) return true;
  for (const core::OpeningRange& r : hours.days[yesterday].ranges)
    if (r.open <= minute + core::kMinutesPerDay && minute + core::kMinutesPerDay < r.close)
      return true;
  return false;
}

void CheckStatus(const OpeningHours& hours, int weekday, int minute) {
  const core::OpenStatus s = core::OpenStatusAt(hours, weekday, minute);
  const bool inside = InsideSomeRange(hours, weekday, minute);
  switch (s.state) {
    case OpenState::Open:
      FUZZ_CHECK(inside);
      break;
    case OpenState::ClosesSoon: {
      FUZZ_CHECK(inside);
      FUZZ_CHECK(s.closes_at >= 0 && s.closes_at < core::kMinutesPerDay);
      // closes_at is a minute of the day, so the difference wraps over midnight: at minute 1430
      // with closes_at 10, (10 - 1430 + 1440) % 1440 leaves 20.
      const int left = (s.closes_at - minute + core::kMinutesPerDay) % core::kMinutesPerDay;
      FUZZ_CHECK(left > 0 && left <= core::kClosesSoonMinutes);
      break;
    }
    case OpenState::Closed:
      FUZZ_CHECK(!inside && hours.days[weekday].known);
      break;
    case OpenState::Unknown:
      // A day without known hours can still be open through yesterday's late range, so Unknown
      // also requires being outside every range.
      FUZZ_CHECK(!inside && !hours.days[weekday].known);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<OpeningHours> hours = core::ParseOpeningHours(text);

  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Comparing the optionals also demands that both spellings are refused together.
  FUZZ_CHECK(core::ParseOpeningHours(upper) == hours);

  if (!hours) return 0;
  CheckHours(*hours);
  for (int weekday = 0; weekday < 7; ++weekday) {
    for (int minute : {0, 1, 59, 60, 719, 720, 1379, 1380, 1439})
      CheckStatus(*hours, weekday, minute);
    for (const core::OpeningRange& r : hours->days[weekday].ranges) {
      for (int m : {r.open - 1, r.open, r.close - 61, r.close - 60, r.close - 1, r.close}) {
        // The moment as a day of the week and a minute of that day.
        const int shifted = m + 7 * core::kMinutesPerDay;
        CheckStatus(*hours, (weekday + shifted / core::kMinutesPerDay) % 7,
                    shifted % core::kMinutesPerDay);
      }
    }
  }
  return 0;
}
