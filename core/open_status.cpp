#include <vector>

#include "core/opening_hours.hpp"

namespace core {
namespace {

constexpr int kMinutesPerWeek = 7 * kMinutesPerDay;

struct Span {
  int from;
  int to;
};

// Every range as minutes of the week, also a week earlier and later, so that a Saturday night
// reaches into Sunday morning and a range can be followed round the week's end.
std::vector<Span> WeekSpans(const OpeningHours& hours) {
  std::vector<Span> spans;
  for (int d = 0; d < 7; ++d) {
    for (const OpeningRange& r : hours.days[d].ranges) {
      for (int shift : {-kMinutesPerWeek, 0, kMinutesPerWeek}) {
        const int start = d * kMinutesPerDay + shift;
        spans.push_back({start + r.open, start + r.close});
      }
    }
  }
  return spans;
}

}  // namespace

OpenStatus OpenStatusAt(const OpeningHours& hours, int weekday, int minute) {
  const std::vector<Span> spans = WeekSpans(hours);
  const int now = weekday * kMinutesPerDay + minute;
  int end = now;
  for (const Span& s : spans)
    if (s.from <= now && now < s.to && s.to > end) end = s.to;
  if (end == now) {
    return {hours.days[weekday].known ? OpenState::Closed : OpenState::Unknown};
  }
  // The place closes where no range goes on: one that starts before the end, or right at it,
  // carries the opening on.
  for (bool longer = true; longer && end - now < kMinutesPerWeek;) {
    longer = false;
    for (const Span& s : spans) {
      if (s.from <= end && s.to > end) {
        end = s.to;
        longer = true;
      }
    }
  }
  if (end - now >= kMinutesPerWeek) return {OpenState::Open};
  if (end - now <= kClosesSoonMinutes) return {OpenState::ClosesSoon, end % kMinutesPerDay};
  return {OpenState::Open};
}

}  // namespace core
