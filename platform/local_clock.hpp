#pragma once
// Local date and time with the calendar arithmetic the app needs, and a clock that reads the
// system's local time until it is set to a fixed moment.

#include <optional>

namespace platform {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's length
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

int DaysInMonth(int year, int month);
// 0 = Sunday ... 6 = Saturday.
int DayOfWeek(const LocalDateTime& date);
bool IsValidDate(const LocalDateTime& date);
LocalDateTime AddDays(const LocalDateTime& date, int days);
// A day beyond the target month's length becomes its last day (31 January + 1 month = 28 or 29
// February).
LocalDateTime AddMonths(const LocalDateTime& date, int months);

class LocalClock {
 public:
  LocalDateTime Now() const;
  void Set(const LocalDateTime& fixed) { fixed_ = fixed; }
  void UseSystemTime() { fixed_.reset(); }

 private:
  std::optional<LocalDateTime> fixed_;
};

}  // namespace platform
