/*
 * Draws the month that holds _dateTime and decides which of its days can be booked. The month
 * buttons move _dateTime and then call CreateCalendar, which lays out the cells and copies the
 * month and year into selected_month and selected_year. CanChoose judges days by those two fields,
 * so any change to _dateTime must be followed by CreateCalendar. Day cells call SelectCell and
 * CanChoose, and write selected_day themselves.
 */
#include "screens/shell/calendar_controller.hpp"

#include <array>
#include <string_view>

#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/calendar_day_button.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// The text widget of a month button, found among its children.
void SetButtonText(const engine::Ref<engine::Button>& button, const std::string& text) {
  if (!button) return;
  if (auto* label = button->object().GetComponentInChildren<engine::Text>(true)) label->text = text;
}

// Without the services or the language manager this is false, so the names come out in English.
bool SpanishShown() {
  const auto& services = core::SingletonManager::singleton;
  return services && services->LM &&
         services->LM->currentLenguage == localization::LENGUAJE::SPANISH;
}

// "Marzo  2021": the name, two spaces, the year.
std::string MonthTitle(const platform::LocalDateTime& date) {
  return CalendarController::MonthName(date.month, SpanishShown()) + "  " +
         std::to_string(date.year);
}

}  // namespace

std::string CalendarController::GetMonth(int month) {
  // The index is month + 1: month 3 reads entry 4, "Marzo", while -1 reads entry 0, "Diciembre",
  // and 13 reads entry 14, "Enero".
  static constexpr std::array<std::string_view, 15> kNames = {
      "Diciembre", "Enero",  "Enero",      "Febrero", "Marzo",     "Abril",     "Mayo", "Junio",
      "Julio",     "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Enero"};
  if (month < -1 || month > 13) return "Null";
  return std::string(kNames[static_cast<std::size_t>(month + 1)]);
}

std::string CalendarController::MonthName(int month, bool spanish) {
  if (spanish) return GetMonth(month);
  static constexpr std::array<std::string_view, 15> kNames = {
      "December", "January", "January",   "February", "March",    "April",    "May",    "June",
      "July",     "August",  "September", "October",  "November", "December", "January"};
  if (month < -1 || month > 13) return "Null";
  return std::string(kNames[static_cast<std::size_t>(month + 1)]);
}

int CalendarController::GetDays(int day) {
  return day >= 0 && day <= 6 ? day : 0;
}

platform::LocalDateTime CalendarController::Today() const {
  if (core::Platform* p = PlatformInUse()) return p->device.clock.Now();
  return platform::LocalClock().Now();
}

void CalendarController::OnCreate() {
  _dateTime = Today();
  // Today is the first choice, so the form has a bookable day before any tap.
  selected_day = _dateTime.day;
  CreateCalendar();
}

void CalendarController::OnFirstFrame() {
  if (lastMonth) lastMonth->AddListener([this] { MonthPrev(); });
  if (nextMonth) nextMonth->AddListener([this] { MonthNext(); });
}

void CalendarController::CreateCalendar() {
  platform::LocalDateTime first = _dateTime;
  // The first day's weekday is the number of cells to leave blank before it; the change is made on
  // a copy, so _dateTime keeps its day.
  first.day = 1;
  const int start = GetDays(platform::DayOfWeek(first));
  const int length = platform::DaysInMonth(first.year, first.month);
  int n = 0;
  for (int k = 0; k < static_cast<int>(Days.size()); ++k) {
    engine::Button* cell = Days[static_cast<std::size_t>(k)].get();
    if (!cell) continue;
    auto* label = cell->object().GetComponentInChildren<engine::Text>(true);
    cell->object().SetActive(false);
    // A hidden cell keeps no number, so no later day choice can match it.
    if (label) label->text.clear();
    // March 2021 starts on a Monday, so start is 1 and length 31: cell 0 stays hidden, cells 1 to
    // 31 show 1 to 31, and the rest stay hidden.
    if (k < start || n >= length) continue;
    cell->object().SetActive(true);
    ++n;
    if (label) label->text = std::to_string(n);
  }
  // With 35 cells, a 31-day month starting on a Saturday has room for only 29 days.
  if (n < length) LogLine("The calendar has too few cells for " + MonthTitle(first));

  selected_month = first.month;
  selected_year = first.year;
  WriteNames();
}

void CalendarController::WriteNames() {
  platform::LocalDateTime first = _dateTime;
  // Day 1 exists in every month, so the steps to both neighbours do not depend on how a 31st is
  // carried into a shorter month.
  first.day = 1;
  if (Header) Header->text = MonthTitle(first);
  // Each button names the month it leads to, with that month's own year.
  SetButtonText(lastMonth, MonthTitle(platform::AddMonths(first, -1)));
  SetButtonText(nextMonth, MonthTitle(platform::AddMonths(first, 1)));
  static constexpr std::array<std::string_view, 7> kSpanish = {"D", "L", "M", "M", "J", "V", "S"};
  static constexpr std::array<std::string_view, 7> kEnglish = {"S", "M", "T", "W", "T", "F", "S"};
  const auto& letters = SpanishShown() ? kSpanish : kEnglish;
  for (std::size_t i = 0; i < weekdays.size() && i < letters.size(); ++i)
    if (weekdays[i]) weekdays[i]->text = std::string(letters[i]);
}

void CalendarController::OnShow() {
  WriteNames();
}

void CalendarController::MonthPrev() {
  const platform::LocalDateTime today = Today();
  if (selected_year < today.year) return;
  // Months are compared only within the same year: with today in March 2021, January 2022 may
  // still step back to December 2021.
  if (selected_year == today.year && selected_month <= today.month) return;
  _dateTime = platform::AddMonths(_dateTime, -1);
  CreateCalendar();
}

void CalendarController::MonthNext() {
  _dateTime = platform::AddMonths(_dateTime, 1);
  LogLine("NextMonth");
  CreateCalendar();
}

bool CalendarController::CanChoose(int d) const {
  // selected_month is 0 until the first CreateCalendar, and this keeps such a value away from
  // DaysInMonth.
  if (selected_month < 1 || selected_month > 12) return false;
  // selected_day outlives a change of month, so a chosen 31 stops being valid when April is shown.
  // A cell without a number asks with 0 and is refused here.
  if (d < 1 || d > platform::DaysInMonth(selected_year, selected_month)) return false;
  const platform::LocalDateTime today = Today();
  // The first difference decides: with today 15 March 2021, 3 April passes on its month, while 14
  // March fails on its day.
  if (selected_year != today.year) return selected_year > today.year;
  if (selected_month != today.month) return selected_month > today.month;
  return d >= today.day;
}

void CalendarController::SelectCell(DayButton& cell) {
  DayButton* previous = selected_cell_.get();
  // A second tap on the same cell must not deselect it, which would switch its highlight off.
  if (previous == &cell) return;
  if (previous) previous->Deselect();
  selected_cell_ = &cell;
}

}  // namespace screens
