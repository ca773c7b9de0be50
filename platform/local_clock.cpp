/*
 * Converts LocalDateTime to and from std::chrono dates, so that month lengths, leap years and
 * carries come from the library. AddDays and AddMonths replace the date and keep the time of day.
 * LocalClock returns its fixed moment while one is set and otherwise reads the system time on each
 * call.
 */
#include "platform/local_clock.hpp"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

namespace chr = std::chrono;

chr::year_month_day DateOf(const LocalDateTime& d) {
  return chr::year{d.year} / chr::month{static_cast<unsigned>(d.month)} /
         chr::day{static_cast<unsigned>(d.day)};
}

LocalDateTime WithDate(LocalDateTime time, chr::year_month_day date) {
  time.year = static_cast<int>(date.year());
  time.month = static_cast<int>(static_cast<unsigned>(date.month()));
  time.day = static_cast<int>(static_cast<unsigned>(date.day()));
  return time;
}

}  // namespace

int DaysInMonth(int year, int month) {
  chr::year_month_day_last last{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                                chr::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

int DayOfWeek(const LocalDateTime& date) {
  return static_cast<int>(chr::weekday{chr::sys_days{DateOf(date)}}.c_encoding());
}

bool IsValidDate(const LocalDateTime& date) {
  // ok() knows the month lengths, so 30 February fails; hour 24 and second 60 fail too.
  return DateOf(date).ok() && date.hour >= 0 && date.hour < 24 && date.minute >= 0 &&
         date.minute < 60 && date.second >= 0 && date.second < 60;
}

LocalDateTime AddDays(const LocalDateTime& date, int days) {
  // Adding on the day count carries over month and year ends: 31 December 2023 plus 1 is 1 January
  // 2024.
  return WithDate(date, chr::year_month_day{chr::sys_days{DateOf(date)} + chr::days{days}});
}

LocalDateTime AddMonths(const LocalDateTime& date, int months) {
  chr::year_month_day moved = DateOf(date) + chr::months{months};
  // 31 January 2023 plus 1 month is first 31 February, which is not ok() and becomes 28 February.
  // Going back a month then gives 28 January, not 31.
  if (!moved.ok()) moved = moved.year() / moved.month() / chr::last;
  return WithDate(date, moved);
}

LocalDateTime LocalClock::Now() const {
  if (fixed_) return *fixed_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace platform
