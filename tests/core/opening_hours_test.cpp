/*
 * Checks the reading of free-form Spanish and English opening hours, and the answer to whether a
 * place is open at a given moment. ParseOpeningHours turns a text into seven days of ranges, or
 * into nothing when the text is in doubt; OpenStatusAt then takes that week with a weekday and a
 * minute of the day. The helpers here turn both results back into short strings, so the tables can
 * state a whole week or status in one readable literal. Days are indexed from Sunday as 0, while
 * the printed week starts on Monday.
 */
#include "core/opening_hours.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace core {
namespace {

// Does not wrap at 24 hours, so a closing time past midnight stays visible: 1560 minutes gives
// "26:00", not "02:00".
std::string Clock(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string DayText(const DayHours& day) {
  // A day the text says nothing about is kept apart from a closed one. Both may have no ranges, so
  // known has to be tested before the list is looked at.
  if (!day.known) return "?";
  if (day.ranges.empty()) return "closed";
  std::string out;
  for (const OpeningRange& r : day.ranges) {
    if (!out.empty()) out += ' ';
    out += Clock(r.open) + "-" + Clock(r.close);  // past midnight reads "20:00-26:00"
  }
  return out;
}

// The week from Monday, equal neighbouring days together: "Mo-Fr 09:00-18:00; Sa-Su ?".
std::string Describe(const std::optional<OpeningHours>& hours) {
  // The text as a whole could not be read, which differs from a week in which some days print "?".
  if (!hours) return "unknown";
  static const char* kNames[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  std::string out;
  // There is no increment here: i jumps to j at the end of the body, the first day not yet
  // printed.
  for (int i = 0; i < 7;) {
    // Position i counts from Monday and the array from Sunday, so 0 maps to index 1 and 6 wraps
    // round to index 0.
    const int first = (i + 1) % 7;
    const std::string text = DayText(hours->days[first]);
    int j = i + 1;
    while (j < 7 && DayText(hours->days[(j + 1) % 7]) == text) ++j;
    if (!out.empty()) out += "; ";
    out += kNames[first];
    // The run's last position is j - 1, whose array index is (j - 1 + 1) % 7, hence j % 7; a run
    // up to Sunday has j = 7 and prints "Su". A single day gets no dash.
    if (j - 1 > i) out += std::string("-") + kNames[j % 7];
    out += " " + text;
    i = j;
  }
  return out;
}

struct ParseCase {
  const char* text;
  // The expected week in the form written by Describe, with days the text leaves out shown as "?".
  const char* week;
};

// Some rules the table fixes: hours without days apply to the whole week, and a day range may
// wrap, so "Vie-Lun" is Friday to Monday. A close at or before the open runs into the next day
// when the times are clear, as in "de 20 a 2", which gives 20:00-26:00. A closed day named after a
// wider range overrides it, so "Lunes a domingo de 9 a 22, cerrado los lunes" leaves Monday
// closed.
TEST(ParseOpeningHours, ReadsSpanishAndEnglishTexts) {
  const ParseCase cases[] = {
      // Day ranges and lists, with and without accents, names and abbreviations.
      {"Lunes a domingo de 8:00 a 22:00", "Mo-Su 08:00-22:00"},
      {"Lun-Dom 9:00-22:00", "Mo-Su 09:00-22:00"},
      {"Lun, Mié y Vie 10:00-18:00",
       "Mo 10:00-18:00; Tu ?; We 10:00-18:00; Th ?; Fr 10:00-18:00; Sa-Su ?"},
      {"Miercoles a Sabado 13:00-23:00", "Mo-Tu ?; We-Sa 13:00-23:00; Su ?"},
      {"MIÉRCOLES A SÁBADO 13:00-23:00", "Mo-Tu ?; We-Sa 13:00-23:00; Su ?"},
      {"Mié. a Sáb. 13:00-23:00", "Mo-Tu ?; We-Sa 13:00-23:00; Su ?"},
      {"Lun–Vie 9:00–18:00", "Mo-Fr 09:00-18:00; Sa-Su ?"},
      {"L-V 9:00-18:00, S 9:00-14:00", "Mo-Fr 09:00-18:00; Sa 09:00-14:00; Su ?"},
      {"Vie-Lun 18:00-23:00", "Mo 18:00-23:00; Tu-Th ?; Fr-Su 18:00-23:00"},
      {"Todos los días de 7:00 a 23:00", "Mo-Su 07:00-23:00"},
      {"Fines de semana 10-14", "Mo-Fr ?; Sa-Su 10:00-14:00"},
      {"Sáb/Dom 10:00-14:00", "Mo-Fr ?; Sa-Su 10:00-14:00"},
      {"Mon-Fri 9am-5pm", "Mo-Fr 09:00-17:00; Sa-Su ?"},
      {"Daily 11am-11pm", "Mo-Su 11:00-23:00"},
      {"Weekdays 8:30am - 4:30pm", "Mo-Fr 08:30-16:30; Sa-Su ?"},
      {"Tuesday through Saturday 10am-6pm", "Mo ?; Tu-Sa 10:00-18:00; Su ?"},
      // Times: bare hours, "h" minutes, am/pm with and without dots, noon and midnight.
      {"de 8 a 22", "Mo-Su 08:00-22:00"},
      {"Lunes a viernes 9h30-18h", "Mo-Fr 09:30-18:00; Sa-Su ?"},
      {"Lunes a viernes 9.30 a 18.30", "Mo-Fr 09:30-18:30; Sa-Su ?"},
      {"Lun. a Vie. 9 a.m. - 5 p.m.", "Mo-Fr 09:00-17:00; Sa-Su ?"},
      {"Lun a Vie 9 a. m. a 5 p. m.", "Mo-Fr 09:00-17:00; Sa-Su ?"},
      {"12pm-12am", "Mo-Su 12:00-24:00"},
      {"12am-8am", "Mo-Su 00:00-08:00"},
      {"Sat 11:30am-12:30pm", "Mo-Fr ?; Sa 11:30-12:30; Su ?"},
      {"12:30am-5am", "Mo-Su 00:30-05:00"},
      {"9am-noon", "Mo-Su 09:00-12:00"},
      {"mediodía a medianoche", "Mo-Su 12:00-24:00"},
      // Ranges that end at 24:00 or after midnight.
      {"Lunes a sábado de 12:00 a 24:00", "Mo-Sa 12:00-24:00; Su ?"},
      {"Lun-Dom 10:00-00:00", "Mo-Su 10:00-24:00"},
      {"Viernes y sábado de 20:00 a 2:00", "Mo-Th ?; Fr-Sa 20:00-26:00; Su ?"},
      {"de 20 a 2", "Mo-Su 20:00-26:00"},
      {"8pm-2am", "Mo-Su 20:00-26:00"},
      // Several ranges a day, several parts.
      {"9:00-14:00 y 17:00-22:00", "Mo-Su 09:00-14:00 17:00-22:00"},
      {"Lunes a viernes de 9:00 a 14:00 y de 16:00 a 19:00 hrs. Sábados de 9:00 a 13:00 hrs.",
       "Mo-Fr 09:00-14:00 16:00-19:00; Sa 09:00-13:00; Su ?"},
      {"Mon-Thu 5pm-12am, Fri-Sat 5pm-2am, closed Sundays",
       "Mo-Th 17:00-24:00; Fr-Sa 17:00-26:00; Su closed"},
      {"Lunes a Viernes: 9:00 - 18:00 / Sábados: 9:00 - 14:00",
       "Mo-Fr 09:00-18:00; Sa 09:00-14:00; Su ?"},
      {"De 9 a 18 h, de lunes a viernes", "Mo-Fr 09:00-18:00; Sa-Su ?"},
      // All day.
      {"24 horas", "Mo-Su 00:00-24:00"},
      {"Abierto las 24 horas", "Mo-Su 00:00-24:00"},
      {"Open 24 hours", "Mo-Su 00:00-24:00"},
      {"24/7", "Mo-Su 00:00-24:00"},
      {"Lunes a viernes 24 horas, fin de semana 10-14", "Mo-Fr 00:00-24:00; Sa-Su 10:00-14:00"},
      {"de 0:00 a 24:00", "Mo-Su 00:00-24:00"},
      // Closed days.
      {"Cerrado los lunes", "Mo closed; Tu-Su ?"},
      {"Closed on Mondays", "Mo closed; Tu-Su ?"},
      {"Martes a domingo 13:00-22:00, lunes cerrado", "Mo closed; Tu-Su 13:00-22:00"},
      {"Lunes: cerrado. Martes a domingo: 13:00-22:00", "Mo closed; Tu-Su 13:00-22:00"},
      {"Cerrado lunes, martes a domingo 9-22", "Mo closed; Tu-Su 09:00-22:00"},
      {"Lunes a domingo de 9 a 22, cerrado los lunes", "Mo closed; Tu-Su 09:00-22:00"},
      {"9:00-22:00, cerrado los lunes", "Mo closed; Tu-Su 09:00-22:00"},
      {"Lun-Vie 9-18, sábado y domingo cerrado", "Mo-Fr 09:00-18:00; Sa-Su closed"},
      // Extra words that say nothing.
      {"Horario: Lunes a Viernes de 9:00 a 18:00 hrs.", "Mo-Fr 09:00-18:00; Sa-Su ?"},
      {"Horario de atención: de lunes a viernes, desde las 9 hasta las 18 horas",
       "Mo-Fr 09:00-18:00; Sa-Su ?"},
      {"Opening hours: Monday to Friday from 9:00 to 17:00", "Mo-Fr 09:00-17:00; Sa-Su ?"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Describe(ParseOpeningHours(c.text)), c.week);
  }
}

// One doubtful part makes the whole text unknown, instead of keeping the days that could be read:
// "Lunes a viernes 9-18, sábados" does not even yield its weekdays. A wrong opening time would
// mislead more than none. Ambiguity counts as doubt, so "9-5" and "10:00 a 2:00" are refused,
// although "de 20 a 2" in the table above is accepted.
TEST(ParseOpeningHours, WhatItCannotReadWithCertaintyIsUnknown) {
  const char* const cases[] = {
      "",
      "NONE",
      "N/A",
      "Cerrado",                // which days?
      "Cerrado temporalmente",  // a word that changes the meaning
      "Lunes a viernes de 9 a 18 excepto festivos",
      "Horario de verano 9-20",
      "Salidas a las 9:00 y a las 14:00",
      "Abre a las 9:00",  // no closing time
      "Lunes, martes",    // days without hours
      "Lunes a viernes 9-18, sábados",
      "Sábado 9-14 Domingo",
      "9-5",  // 9 to 17, or all night?
      "10:00 a 2:00",
      "Mon-Fri 9-5pm",  // is 9 morning?
      "9:00-5pm",
      "9:00-9:00",
      "M-V 9-18",                 // M is martes and miércoles
      "Lun-Dom 9-22, Sáb 10-14",  // two hours for Saturday
      "Lunes 9-18, cerrado los lunes",
      "Lunes a viernes 24 horas 9-18",
      "25:00-26:00",
      "9:60-10:00",
      "24:00-2:00",
      "9-24:30",
      "13pm-2pm",
      "0am-8am",
      "0900-1700",
      "12 m",
      "月曜日 9-18",
      "Lunes a viernes 9-18 *",
      "Lunes a viernes 9 a",
      "a 9-18",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Describe(ParseOpeningHours(text)), "unknown");
  }
}

struct StatusCase {
  const char* text;
  int weekday;  // 0 = Sunday
  // Written as "HH:MM" with two digits for the hour, since the test cuts it at fixed positions.
  const char* time;
  const char* status;
};

std::string StatusText(const OpenStatus& s) {
  // The switch has no default, so compilers that check enum coverage can point out a state added
  // later.
  switch (s.state) {
    case OpenState::Unknown:
      return "unknown";
    case OpenState::Open:
      return "open";
    case OpenState::ClosesSoon:
      // The closing time is a clock time within one day here: a range ending at 26:00 is reported
      // as 02:00, and one ending at 24:00 as 00:00.
      return "closes " + Clock(s.closes_at);
    case OpenState::Closed:
      return "closed";
  }
  // Reached only if the state holds a value outside the four enumerators.
  return "?";
}

// The opening minute counts as open and the closing minute as closed. Closing soon begins 60
// minutes before the end: for 22:00, 20:59 is still open and 21:00 is not. Saturday 01:30 falls in
// Friday's 20:00-26:00, because 90 + 1440 = 1530 lies below 1560. With round-the-clock weekdays,
// Thursday 23:30 is plainly open as Friday carries on, while Friday 23:30 closes at 00:00.
TEST(OpenStatusAt, OpenClosingSoonClosedOrUnknown) {
  const StatusCase cases[] = {
      {"Lun-Dom 9:00-22:00", 1, "08:59", "closed"},
      {"Lun-Dom 9:00-22:00", 1, "09:00", "open"},
      {"Lun-Dom 9:00-22:00", 1, "20:59", "open"},
      {"Lun-Dom 9:00-22:00", 1, "21:00", "closes 22:00"},
      {"Lun-Dom 9:00-22:00", 1, "21:59", "closes 22:00"},
      {"Lun-Dom 9:00-22:00", 1, "22:00", "closed"},
      {"Lun-Vie 9:00-14:00 y 17:00-22:00", 3, "13:30", "closes 14:00"},
      {"Lun-Vie 9:00-14:00 y 17:00-22:00", 3, "15:00", "closed"},
      {"Lun-Vie 9:00-14:00 y 17:00-22:00", 6, "12:00", "unknown"},
      // After midnight the night before still counts, and says when it ends.
      {"Viernes 20:00 a 2:00", 5, "19:59", "closed"},
      {"Viernes 20:00 a 2:00", 5, "23:00", "open"},
      {"Viernes 20:00 a 2:00", 6, "01:30", "closes 02:00"},
      {"Viernes 20:00 a 2:00", 6, "02:00", "unknown"},
      {"Sábado 20:00-2:00", 0, "01:00", "closes 02:00"},  // round the week's end
      {"Lunes a domingo 9-24", 1, "23:30", "closes 00:00"},
      // Ranges that meet at midnight are one opening.
      {"Sábado 22:00-24:00, domingo 0:00-3:00", 6, "23:30", "open"},
      {"Sábado 22:00-24:00, domingo 0:00-3:00", 0, "02:30", "closes 03:00"},
      {"24 horas", 3, "23:59", "open"},
      {"Lunes a viernes 24 horas, fin de semana 10-14", 4, "23:30", "open"},
      {"Lunes a viernes 24 horas, fin de semana 10-14", 5, "23:30", "closes 00:00"},
      {"Lunes a viernes 24 horas, fin de semana 10-14", 6, "00:30", "closed"},
      {"Cerrado los lunes", 1, "12:00", "closed"},
      {"Cerrado los lunes", 2, "12:00", "unknown"},
      {"12pm-12am", 4, "23:15", "closes 00:00"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " on day " + std::to_string(c.weekday) + " at " + c.time);
    const std::optional<OpeningHours> hours = ParseOpeningHours(c.text);
    // An unreadable text ends the test here, before the optional is dereferenced below.
    ASSERT_TRUE(hours.has_value());
    // Takes the first two characters as hours and skips the colon for the minutes: "21:59" gives
    // 21 * 60 + 59 = 1319.
    const int minute = std::stoi(std::string(c.time, 2)) * 60 + std::stoi(std::string(c.time + 3));
    EXPECT_EQ(StatusText(OpenStatusAt(*hours, c.weekday, minute)), c.status);
  }
}

}  // namespace
}  // namespace core
