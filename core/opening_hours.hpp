#pragma once
// Opening hours read from a place's free hours text, and whether the place is open at a moment.
//
//   auto hours = core::ParseOpeningHours("Lun-Vie 9:00-14:00 y 17:00-22:00, cerrado domingos");
//   core::OpenStatus now = core::OpenStatusAt(*hours, /*weekday=*/1, /*minute=*/21 * 60 + 10);
//   // now.state == OpenState::ClosesSoon, now.closes_at == 22 * 60
//
// The reader knows Spanish and English day names (accents optional), ranges and lists of days,
// 24-hour and am/pm times, ranges past midnight, several ranges a day, "24 horas" and closed
// days. A text it cannot read with certainty gives no hours at all rather than a guess; a day
// the text does not speak of stays unknown.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

// Minutes from the start of the day it belongs to; `close` passes 24 * 60 when the range ends
// after midnight ("20:00 a 2:00" is 1200 to 1560).
struct OpeningRange {
  int open = 0;
  int close = 0;
  friend bool operator==(const OpeningRange&, const OpeningRange&) = default;
};

struct DayHours {
  bool known = false;
  std::vector<OpeningRange> ranges;  // known and empty: closed that day
  friend bool operator==(const DayHours&, const DayHours&) = default;
};

constexpr int kMinutesPerDay = 24 * 60;

struct OpeningHours {
  std::array<DayHours, 7> days;  // 0 = Sunday ... 6 = Saturday
  friend bool operator==(const OpeningHours&, const OpeningHours&) = default;
};

std::optional<OpeningHours> ParseOpeningHours(std::string_view text);

enum class OpenState { Unknown, Open, ClosesSoon, Closed };

struct OpenStatus {
  OpenState state = OpenState::Unknown;
  int closes_at = 0;  // minute of the day it closes, 0 to 1439; for ClosesSoon only
};

// How long before closing a place counts as closing soon.
constexpr int kClosesSoonMinutes = 60;

// `weekday` 0 = Sunday ... 6 = Saturday; `minute` 0 to 1439. A range from the day before that
// runs past midnight counts; so do ranges that meet across midnight when the closing time is
// looked for. Outside every range the place is closed on a known day and unknown otherwise.
OpenStatus OpenStatusAt(const OpeningHours& hours, int weekday, int minute);

}  // namespace core
