#pragma once
// The reservation form's month calendar: a header, a button to each neighbouring month and a grid
// of day cells in reading order, Sunday first.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/text.hpp"
#include "platform/local_clock.hpp"

namespace screens {

class DayButton;

// Six rows of seven: the most any month needs (a 31-day month starting on a Friday or Saturday,
// a 30-day one starting on a Saturday).
inline constexpr int kCalendarCells = 42;

class CalendarController : public engine::Component {
 public:
  engine::Ref<engine::Text> Header;
  engine::Ref<engine::Button> lastMonth;
  engine::Ref<engine::Button> nextMonth;
  std::vector<engine::Ref<engine::Button>> Days;
  // The weekday letters over the grid, Sunday first, written in the visitor's language.
  std::vector<engine::Ref<engine::Text>> weekdays;
  platform::LocalDateTime _dateTime;  // a day inside the shown month
  std::int32_t selected_day = 0;
  std::int32_t selected_month = 0;
  std::int32_t selected_year = 0;

  // Redraws the grid, the header and both month buttons for the month of _dateTime.
  void CreateCalendar();
  // The month's Spanish name, by number (the table also answers -1, 0 and 13).
  static std::string GetMonth(int month);
  // The month's name in the visitor's language: GetMonth in Spanish, else the English name.
  static std::string MonthName(int month, bool spanish);
  // A weekday number (Sunday = 0) as it is, anything else 0.
  static int GetDays(int day);
  // Never before the current month.
  void MonthPrev();
  void MonthNext();

  // The device's local date and time.
  platform::LocalDateTime Today() const;
  // Day `d` exists in the shown month and is today or later.
  bool CanChoose(int d) const;
  // The chosen day can be booked in the shown month.
  bool SelectionValid() const { return CanChoose(selected_day); }

  // A tap made `cell` the selected control; the cell selected before lets go.
  void SelectCell(DayButton& cell);

  PASEO_COMPONENT(CalendarController, PASEO_FIELD(Header), PASEO_FIELD(lastMonth),
                  PASEO_FIELD(nextMonth), PASEO_FIELD(Days), PASEO_FIELD(weekdays))

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  // The language is chosen at start, perhaps after this was created: the names are written
  // again each time the form is shown.
  void OnShow() override;

 private:
  // The header, both month buttons and the weekday letters, in the visitor's language.
  void WriteNames();

 private:
  engine::Ref<DayButton> selected_cell_;
};

}  // namespace screens
