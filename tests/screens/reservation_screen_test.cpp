// The reservation form through its layout: the month grid, month moves, day and hour choice, the
// people count, the send button's rule, and the send with its alerts against the development
// backend. The device's date is 15 January 2027 (a Friday; January 2027 needs six rows).

#include <string>

#include "backend/reservation_request.hpp"
#include "devserver/settings.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/alert_dialog.hpp"
#include "screens/shell/calendar_controller.hpp"
#include "screens/shell/reservacion_controller.hpp"
#include "screens/shell/reservacion_hour_selector.hpp"
#include "tests/screens/reservation_maps_fixture.hpp"

namespace screens_test {
namespace {

using localization::LENGUAJE;

// The scroll content holds the fields, the hours, the calendar and the send button, so child names
// are given relative to it; the form's controller sits higher, on Canvas/Reservacion itself.
constexpr const char* kForm = "Canvas/Reservacion/Scroll/Content";
constexpr const char* kCalendar = "Canvas/Reservacion/Scroll/Content/Calendar";

// Path("Calendar/Header") gives "Canvas/Reservacion/Scroll/Content/Calendar/Header", fit both for
// object lookups and for script commands such as "tap" and "type".
std::string Path(const std::string& child) {
  return std::string(kForm) + "/" + child;
}

class ReservationScreenTest : public ReservationMapsTest {
 protected:
  // Only options are set here; the app is started later by each test that needs it, so a derived
  // fixture can still change options after this runs.
  void SetUp() override {
    ReservationMapsTest::SetUp();
    options.date = app::CalendarDate{2027, 1, 15};
  }

  // The form shown for `place`, with its first frame run.
  bool OpenForm(const core::LugarRef& place) {
    // The place goes into the shared data before the message is sent, because the form books
    // whatever place is selected there.
    DM().selectedLugar = place;
    Send("MakeReservation");
    if (!RunUntil([&] { return Shown("Reservacion"); }, 2)) return false;
    RunFrames(3);
    return true;
  }
  // Enough for tests that never get as far as a request: nobody signs in, and the place is a bare
  // record with an id. Tests that expect a reply from the backend use SignIn and ReservablePlace
  // instead.
  bool StartAndOpen() {
    if (!StartApp()) return false;
    place_ = std::make_shared<core::Lugar>();
    place_->id = 7;
    return OpenForm(place_);
  }

  // The reference comes from a lookup in the loaded layout, so call this, like the accessors
  // below, only after StartApp has succeeded.
  screens::ReservacionController& Form() const {
    return *Get<screens::ReservacionController>("Canvas/Reservacion");
  }
  screens::CalendarController& Calendar() const {
    return *Get<screens::CalendarController>(kCalendar);
  }
  engine::Button& SendButton() const { return *Get<engine::Button>(Path("Send")); }
  std::string Header() const { return Get<engine::Text>(Path("Calendar/Header"))->text; }
  std::string ButtonText(const char* button) const {
    return Find(Path(std::string("Calendar/") + button + "/Label"))
        ->GetComponent<engine::Text>()
        ->text;
  }
  // The grid cell showing day `d` of the shown month; empty when none does.
  std::string CellOf(int d) const {
    // Cells outside the month are inactive and are passed over. The whole label is compared, so
    // day 1 does not match 11 or 21. In January 2027 day d sits in cell d + 4, which puts the 15th
    // in Day19.
    for (int k = 0; k < screens::kCalendarCells; ++k) {
      const std::string cell = "Calendar/Grid/Day" + std::to_string(k);
      engine::SceneObject* o = Find(Path(cell));
      if (o && o->active_self() &&
          o->GetComponentInChildren<engine::Text>(true)->text == std::to_string(d))
        return Path(cell);
    }
    return "";
  }
  // Checks the whole hierarchy, not just the highlight's own flag, so a highlight under a hidden
  // cell counts as unlit. A missing highlight object counts as unlit too.
  bool Lit(int k) const {
    engine::SceneObject* h = Find(Path("Calendar/Grid/Day" + std::to_string(k) + "/HighLight"));
    return h && h->active_in_hierarchy();
  }
  // An empty result means the tap was delivered, not that the day was chosen: tapping a past day
  // also returns "". Check selected_day afterwards.
  std::string TapDay(int d) {
    const std::string cell = CellOf(d);
    if (cell.empty()) return "no cell shows day " + std::to_string(d);
    std::string error = Script("tap " + cell);
    RunFrames(2);
    return error;
  }
  // Types the three fields, then scrolls to the hours and the send button.
  std::string Fill(const std::string& name, const std::string& lastname, const std::string& phone) {
    // An empty argument skips its field and leaves whatever text is there; it does not clear it.
    // The scroll at the end moves down the form, so tests choose the day before calling this.
    std::string script;
    if (!name.empty()) script += "type " + Path("Name") + " " + name + "\n";
    if (!lastname.empty()) script += "type " + Path("Lastname") + " " + lastname + "\n";
    if (!phone.empty()) script += "type " + Path("Phone") + " " + phone + "\n";
    script += "scroll Canvas/Reservacion/Scroll -5\nframes 3";
    return Script(script);
  }
  // The argument is the button's index in the layout, not an hour of the day: button 2 is sent as
  // "13:00".
  std::string ChooseHour(int button) {
    return Script("tap " + Path("Hours/Btn" + std::to_string(button)) + "\nframes 2");
  }

  // Kept so that a test can close the form and open it again for the same place. It stays null in
  // tests that use a place from the backend.
  core::LugarRef place_;
};

TEST_F(ReservationScreenTest, MonthNamesAsTheTableSpellsThem) {
  struct Case {
    int month;
    const char* name;
  };
  // One past the end wraps, so 13 is Enero, and -1 is Diciembre. 0 gives Enero just as 1 does, and
  // from 14 up or -2 down the expected text is the word "Null".
  const Case cases[] = {{-1, "Diciembre"}, {0, "Enero"},      {1, "Enero"},      {2, "Febrero"},
                        {3, "Marzo"},      {4, "Abril"},      {5, "Mayo"},       {6, "Junio"},
                        {7, "Julio"},      {8, "Agosto"},     {9, "Septiembre"}, {10, "Octubre"},
                        {11, "Noviembre"}, {12, "Diciembre"}, {13, "Enero"},     {14, "Null"},
                        {-2, "Null"}};
  for (const Case& c : cases)
    EXPECT_EQ(screens::CalendarController::GetMonth(c.month), c.name) << c.month;
  // Weekdays 0 to 6 come back unchanged; the values just outside, -1 and 7, fall back to 0.
  for (int d = -1; d <= 7; ++d)
    EXPECT_EQ(screens::CalendarController::GetDays(d), d >= 0 && d <= 6 ? d : 0) << d;
}

// Every weekday start with every month length: day 1 sits in the start's column of the first
// row and every day of the month has its cell, a sixth row included.
TEST_F(ReservationScreenTest, EveryMonthShapeShowsAllItsDays) {
  struct Case {
    const char* name;
    int year, month;
    int start;  // weekday of the 1st, Sunday = 0
    int length;
  };
  // Seven starting weekdays times four month lengths make 28 shapes. The smallest, starting on
  // Sunday with 28 days, fills cells 0 to 27 exactly; the widest, starting on Saturday with 31,
  // runs from cell 6 to cell 36 and needs the sixth row.
  const Case cases[] = {
      {"feb_2037_sun_28", 2037, 2, 0, 28},  {"feb_2032_sun_29", 2032, 2, 0, 29},
      {"apr_2029_sun_30", 2029, 4, 0, 30},  {"aug_2027_sun_31", 2027, 8, 0, 31},
      {"feb_2027_mon_28", 2027, 2, 1, 28},  {"feb_2044_mon_29", 2044, 2, 1, 29},
      {"nov_2027_mon_30", 2027, 11, 1, 30}, {"mar_2027_mon_31", 2027, 3, 1, 31},
      {"feb_2033_tue_28", 2033, 2, 2, 28},  {"feb_2028_tue_29", 2028, 2, 2, 29},
      {"jun_2027_tue_30", 2027, 6, 2, 30},  {"aug_2028_tue_31", 2028, 8, 2, 31},
      {"feb_2034_wed_28", 2034, 2, 3, 28},  {"feb_2040_wed_29", 2040, 2, 3, 29},
      {"sep_2027_wed_30", 2027, 9, 3, 30},  {"dec_2027_wed_31", 2027, 12, 3, 31},
      {"feb_2029_thu_28", 2029, 2, 4, 28},  {"feb_2052_thu_29", 2052, 2, 4, 29},
      {"apr_2027_thu_30", 2027, 4, 4, 30},  {"jul_2027_thu_31", 2027, 7, 4, 31},
      {"feb_2030_fri_28", 2030, 2, 5, 28},  {"feb_2036_fri_29", 2036, 2, 5, 29},
      {"sep_2028_fri_30", 2028, 9, 5, 30},  {"jan_2027_fri_31", 2027, 1, 5, 31},
      {"feb_2031_sat_28", 2031, 2, 6, 28},  {"feb_2048_sat_29", 2048, 2, 6, 29},
      {"apr_2028_sat_30", 2028, 4, 6, 30},  {"may_2027_sat_31", 2027, 5, 6, 31},
  };
  ASSERT_TRUE(StartAndOpen());
  screens::CalendarController& cc = Calendar();
  // Stops the test before the loop indexes Days by cell number, which needs a full grid.
  ASSERT_EQ(cc.Days.size(), static_cast<std::size_t>(screens::kCalendarCells));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The date is set to the 20th on purpose: the grid's first column has to come from the weekday
    // of the 1st, not from the day held in the date.
    cc._dateTime = {c.year, c.month, 20, 12, 0, 0};
    cc.CreateCalendar();
    for (int k = 0; k < screens::kCalendarCells; ++k) {
      engine::Button* cell = cc.Days[static_cast<std::size_t>(k)].get();
      ASSERT_NE(cell, nullptr);
      // For January 2027, start 5 and length 31 give cells 5 to 35, and cell 35 is labelled 35 - 5
      // + 1 = 31.
      const bool holds_day = k >= c.start && k < c.start + c.length;
      EXPECT_EQ(cell->object().active_self(), holds_day) << "cell " << k;
      const std::string label = cell->object().GetComponentInChildren<engine::Text>(true)->text;
      // The same cells serve every month in turn, so an unused one must have its label emptied as
      // well as being hidden; otherwise a number from the previous case would remain.
      EXPECT_EQ(label, holds_day ? std::to_string(k - c.start + 1) : "") << "cell " << k;
    }
    EXPECT_EQ(cc.selected_month, c.month);
    EXPECT_EQ(cc.selected_year, c.year);
  }
}

// In the visitor's language: the header, both month buttons, the weekday letters over the grid
// and the people label. The form still sends the day as d/m/yyyy (below).
struct CalendarLanguage {
  const char* name;
  const char* lang;
  const char* weekdays;  // the seven letters, Sunday first
  const char* people;
  // The two buttons name the neighbouring months, each with its own year: in December 2027 the
  // next button reads January 2028. The two spaces between month and year are part of the expected
  // text.
  struct Month {
    int year, month;
    const char* header;
    const char* last;
    const char* next;
  } months[4];
};

// GoogleTest finds this overload through the type's namespace and prints the name when a case
// fails; without it the parameter would be shown as raw bytes.
void PrintTo(const CalendarLanguage& l, std::ostream* os) {
  *os << l.name;
}

const CalendarLanguage kCalendarLanguages[] = {
    {"English",
     "en",
     "SMTWTFS",
     "People",
     {{2021, 3, "March  2021", "February  2021", "April  2021"},
      {2027, 11, "November  2027", "October  2027", "December  2027"},
      {2027, 12, "December  2027", "November  2027", "January  2028"},
      {2028, 1, "January  2028", "December  2027", "February  2028"}}},
    {"Spanish",
     "es",
     "DLMMJVS",
     "Personas",
     {{2021, 3, "Marzo  2021", "Febrero  2021", "Abril  2021"},
      {2027, 11, "Noviembre  2027", "Octubre  2027", "Diciembre  2027"},
      {2027, 12, "Diciembre  2027", "Noviembre  2027", "Enero  2028"},
      {2028, 1, "Enero  2028", "Diciembre  2027", "Febrero  2028"}}},
};

class ReservationLanguageTest : public ReservationScreenTest,
                                public testing::WithParamInterface<CalendarLanguage> {
 protected:
  void SetUp() override {
    ReservationScreenTest::SetUp();
    // Must be set before the test body starts the app, and after the base SetUp, which fills in
    // the rest of the options.
    options.lang = GetParam().lang;
  }
};

TEST_P(ReservationLanguageTest, TheCalendarAndLabelsSpeakTheVisitorsLanguage) {
  const CalendarLanguage& l = GetParam();
  ASSERT_TRUE(StartAndOpen());
  std::string letters;
  // Joins the labels W0 to W6 into one string, so a single comparison checks both the letters and
  // their order.
  for (int i = 0; i < 7; ++i)
    letters += Get<engine::Text>(std::string(kCalendar) + "/Weekdays/W" + std::to_string(i))->text;
  EXPECT_EQ(letters, l.weekdays);
  EXPECT_EQ(Get<engine::Text>("Canvas/Reservacion/Scroll/Content/PeopleLabel")->text, l.people);
  for (const auto& m : l.months) {
    SCOPED_TRACE(m.header);
    // The date is written directly because the month buttons stop at the device's month, January
    // 2027, and could never reach March 2021.
    Calendar()._dateTime = {m.year, m.month, 1, 12, 0, 0};
    Calendar().CreateCalendar();
    EXPECT_EQ(Header(), m.header);
    EXPECT_EQ(ButtonText("LastMonth"), m.last);
    EXPECT_EQ(ButtonText("NextMonth"), m.next);
  }
}

// The parameter's name becomes the end of the test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ReservationLanguageTest, testing::ValuesIn(kCalendarLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReservationScreenTest, MonthButtonsNeverGoBeforeTheCurrentMonthAndCrossYears) {
  ASSERT_TRUE(StartAndOpen());
  EXPECT_EQ(Header(), "January  2027");
  EXPECT_EQ(Calendar().selected_day, 15);  // today

  const std::string prev = "tap " + Path("Calendar/LastMonth") + "\n";
  const std::string next = "tap " + Path("Calendar/NextMonth") + "\n";
  // The tap itself succeeds, since the script reports no error, but the month must not move: it is
  // already the device's own.
  ASSERT_EQ(Script(prev), "");
  EXPECT_EQ(Header(), "January  2027");

  std::string twelve;
  // Twelve presses from January 2027 cross the year end once and stop at January 2028.
  for (int i = 0; i < 12; ++i) twelve += next;
  ASSERT_EQ(Script(twelve), "");
  EXPECT_EQ(Header(), "January  2028");
  EXPECT_TRUE(LogHas("NextMonth"));
  ASSERT_EQ(Script(prev), "");
  EXPECT_EQ(Header(), "December  2027");
  EXPECT_EQ(Calendar().selected_year, 2027);
  EXPECT_EQ(Calendar().selected_month, 12);

  std::string eleven;
  // Eleven presses lead from December 2027 back to January 2027; the twelfth, added below, has to
  // be ignored.
  for (int i = 0; i < 11; ++i) eleven += prev;
  ASSERT_EQ(Script(eleven + prev), "");
  EXPECT_EQ(Header(), "January  2027");
}

TEST_F(ReservationScreenTest, PastDaysAreRefusedTodayAndLaterAreChosen) {
  ASSERT_TRUE(StartAndOpen());
  screens::CalendarController& cc = Calendar();
  // The 14th is yesterday by the device's date. The tap goes through, yet the choice stays on the
  // 15th.
  ASSERT_EQ(TapDay(14), "");
  EXPECT_EQ(cc.selected_day, 15);
  EXPECT_TRUE(LogHas("was selected"));
  ASSERT_EQ(TapDay(1), "");
  EXPECT_EQ(cc.selected_day, 15);
  ASSERT_EQ(TapDay(16), "");
  EXPECT_EQ(cc.selected_day, 16);
  ASSERT_EQ(TapDay(15), "");
  EXPECT_EQ(cc.selected_day, 15);
  EXPECT_TRUE(LogHas("Deselected"));
  // The 31st lands in the sixth row: January 2027 starts on a Friday.
  ASSERT_EQ(CellOf(31), Path("Calendar/Grid/Day35"));
  ASSERT_EQ(TapDay(31), "");
  EXPECT_EQ(cc.selected_day, 31);
  RunFrames(2);
  // Cell 35 is the 31st (5 + 31 - 1) and cell 19 the 15th (5 + 15 - 1); the highlight must move
  // with the choice rather than be added to it.
  EXPECT_TRUE(Lit(35));
  EXPECT_FALSE(Lit(19));  // the 15th

  // In a later month every day can be chosen, the 1st included.
  ASSERT_EQ(Script("tap " + Path("Calendar/NextMonth")), "");
  // The number 1 is lower than today's 15, so this passes only if the month is weighed along with
  // the day.
  ASSERT_EQ(TapDay(1), "");
  EXPECT_EQ(cc.selected_day, 1);
  EXPECT_EQ(cc.selected_month, 2);
}

TEST_F(ReservationScreenTest, PeopleCountStaysWithinOneAndTwelveAndResetsOnEachShowing) {
  ASSERT_TRUE(StartAndOpen());
  const std::string plus = "tap " + Path("Plus") + "\n";
  const std::string minus = "tap " + Path("Minus") + "\n";
  auto shown = [&] { return Get<engine::Text>(Path("Amount/Value"))->text; };
  EXPECT_EQ(Form().amountPeople, 2);
  std::string taps;
  // From 2, eleven presses would give 13, so the last one must be held at 12.
  for (int i = 0; i < 11; ++i) taps += plus;
  ASSERT_EQ(Script(taps + "frames 2"), "");
  EXPECT_EQ(Form().amountPeople, 12);
  EXPECT_EQ(shown(), "12");
  taps.clear();
  // From 12, thirteen presses would give -1; the count has to stop at 1.
  for (int i = 0; i < 13; ++i) taps += minus;
  ASSERT_EQ(Script(taps + "frames 2"), "");
  EXPECT_EQ(Form().amountPeople, 1);
  EXPECT_EQ(shown(), "1");

  ASSERT_EQ(Script("type " + Path("Name") + " Ana"), "");
  Send("Back");
  RunFrames(2);
  // Reopened for the same place, so the reset must come from the showing itself and not from a
  // change of place.
  ASSERT_TRUE(OpenForm(place_));
  EXPECT_EQ(Form().amountPeople, 2);
  EXPECT_EQ(Get<engine::InputField>(Path("Name"))->text(), "");
}

TEST_F(ReservationScreenTest, SendIsOnOnlyWithEveryFieldAnHourAndABookableDay) {
  struct Case {
    const char* name;
    const char* nombre;
    const char* apellido;
    const char* telefono;
    bool hour;
    int next_months;  // month button presses after choosing the day
    int day;          // chosen in the month shown first (January 2027)
    bool on;
  };
  // The day number survives a change of month. A 31 chosen in January turns the button off in
  // February 2027, which has 28 days, and is valid again in March; 30 is valid in April.
  const Case cases[] = {
      {"everything", "Ana", "Ruiz", "9841234567", true, 0, 20, true},
      {"today", "Ana", "Ruiz", "9841234567", true, 0, 15, true},
      {"no_name", "", "Ruiz", "9841234567", true, 0, 20, false},
      {"no_last_name", "Ana", "", "9841234567", true, 0, 20, false},
      {"no_phone", "Ana", "Ruiz", "", true, 0, 20, false},
      {"no_hour", "Ana", "Ruiz", "9841234567", false, 0, 20, false},
      {"31st_kept_in_february", "Ana", "Ruiz", "9841234567", true, 1, 31, false},
      {"31st_kept_in_march", "Ana", "Ruiz", "9841234567", true, 2, 31, true},
      {"30th_kept_in_april", "Ana", "Ruiz", "9841234567", true, 3, 30, true},
  };
  ASSERT_TRUE(StartAndOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new showing empties the fields; the month and the hour are put back by hand, since
    // they outlive the showing.
    Send("Back");
    RunFrames(1);
    ASSERT_TRUE(OpenForm(place_));
    Calendar()._dateTime = Calendar().Today();
    Calendar().CreateCalendar();
    // Without this the no_hour case would inherit the hour tapped in the case before it and the
    // button would be on.
    Get<screens::HourSelector>(Path("Hours"))->selectedHour.clear();
    // Undoes the downward scroll left by Fill in the previous case, so the day cells can be tapped
    // again.
    ASSERT_EQ(Script("scroll Canvas/Reservacion/Scroll 5"), "");
    ASSERT_EQ(TapDay(c.day), "");
    for (int i = 0; i < c.next_months; ++i)
      ASSERT_EQ(Script("tap " + Path("Calendar/NextMonth")), "");
    ASSERT_EQ(Fill(c.nombre, c.apellido, c.telefono), "");
    if (c.hour) {
      ASSERT_EQ(ChooseHour(2), "");
    }
    RunFrames(2);
    EXPECT_EQ(SendButton().interactable, c.on);
    EXPECT_EQ(Calendar().selected_day, c.day);
  }
}

TEST_F(ReservationScreenTest, APastDayKeptFromAnEarlierVisitCannotBeSent) {
  ASSERT_TRUE(StartAndOpen());
  ASSERT_EQ(Fill("Ana", "Ruiz", "9841234567"), "");
  ASSERT_EQ(ChooseHour(1), "");
  RunFrames(2);
  // The button is on first, with today as the day chosen by default, so when it goes off below
  // only the changed day can be the cause.
  ASSERT_TRUE(SendButton().interactable);
  // Written directly because a tap on the 10th would be refused.
  Calendar().selected_day = 10;  // as if chosen on an earlier day of the month
  RunFrames(2);
  EXPECT_FALSE(SendButton().interactable);
  // Calling Send directly skips the button's state, so the form has to check the day again for
  // itself.
  Form().Send();  // as a click that came before the button was turned off
  Settle(0.3);
  EXPECT_TRUE(Requests("SENDRESERVATION").empty());
}

// The form goes to the backend exactly as typed, the date day first; the confirmation comes only
// with the reply, then the home.
TEST_F(ReservationScreenTest, SendsTheFormAsTypedAndConfirmsOnlyWhenTaken) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  const core::LugarRef place = ReservablePlace();
  ASSERT_NE(place, nullptr);
  ASSERT_TRUE(OpenForm(place));
  // Raises the count from the default 2 to the 3 expected in PERSONAS.
  ASSERT_EQ(Script("tap " + Path("Plus")), "");
  ASSERT_EQ(TapDay(7), "");  // refused: past
  ASSERT_EQ(Script("tap " + Path("Calendar/NextMonth")), "");
  ASSERT_EQ(TapDay(7), "");
  ASSERT_EQ(Fill("Ana", "Ruiz Pérez", "984 123 4567"), "");
  ASSERT_EQ(ChooseHour(2), "");
  backend().ClearRequestLog();
  // Dismissed alerts stay in this list, so new ones are detected by comparing with the count taken
  // here.
  const std::size_t alerts = shell->phone().alerts.shown().size();

  // Holding the reply back for 300 ms leaves time to look at the form while the request is still
  // pending.
  devserver::Fault slow{devserver::FaultKind::kDelay};
  slow.delay_ms = 300;
  backend().SetFault("SENDRESERVATION", slow);

  ASSERT_EQ(Script("tap " + Path("Send") + "\nframes 3"), "");
  EXPECT_EQ(shell->phone().alerts.shown().size(), alerts);  // nothing promised yet
  EXPECT_FALSE(SendButton().interactable);                  // and no second booking
  Form().Send();
  // An alert of something else does not answer the reservation.
  shell->phone().alerts.Show("Other", "Not about the reservation");
  RunFrames(3);
  EXPECT_FALSE(SendButton().interactable);
  Form().Send();
  shell->phone().alerts.PressOk();
  // The unrelated alert brings the count to alerts + 1, so only a further one can be the answer to
  // the reservation.
  ASSERT_TRUE(RunUntil([&] { return shell->phone().alerts.shown().size() > alerts + 1; }));

  const auto sent = Requests("SENDRESERVATION");
  // One tap and two direct calls to Send were made, and only the tap may have produced a request.
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::pair<std::string, std::string>> fields;
  // Copied into pairs so that one comparison covers the names, the values and the order of the
  // fields.
  for (const auto& f : sent[0].fields) fields.emplace_back(f.name, f.value);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ACTION", "SENDRESERVATION"},
      {"USER_ID", std::to_string(DM().user->id)},
      {"PLACE_ID", std::to_string(place->id)},
      {"NOMBRE", "Ana"},
      {"APELLIDO", "Ruiz Pérez"},
      {"TELEFONO", "984 123 4567"},
      {"PERSONAS", "3"},
      {"FECHA", "7/2/2027"},
      {"HORA", "13:00"},
      {"LENGUAGE", "ENGLISH"},
  };
  EXPECT_EQ(fields, expected);
  const backend::AlertText confirmed = backend::ReservationConfirmed(LENGUAJE::ENGLISH);
  EXPECT_EQ(shell->phone().alerts.shown().back().title, confirmed.title);
  EXPECT_EQ(shell->phone().alerts.shown().back().text, confirmed.text);
  EXPECT_TRUE(LogHas("Reservacion exitosa"));
  EXPECT_TRUE(RunUntil([&] { return !Shown("Reservacion"); }, 1));
  EXPECT_TRUE(LogHas("GoToMenuPrincipal"));
}

// Whatever keeps the reservation from being sent or taken, the visitor is told so in the
// current language and stays on the form as typed.
TEST_F(ReservationScreenTest, AReservationNotTakenIsReportedAndTheFormKept) {
  struct Case {
    const char* name;
    LENGUAJE lenguaje;
    bool offline;
    // Empty for the offline cases, where no request may reach the backend at all; a failure
    // status, in contrast, is a reply to a request that did arrive.
    std::optional<devserver::FaultKind> fault;
  };
  const Case cases[] = {
      {"offline", LENGUAJE::ENGLISH, true, {}},
      {"offline_spanish", LENGUAJE::SPANISH, true, {}},
      {"failure_status", LENGUAJE::ENGLISH, false, devserver::FaultKind::kFailureStatus},
      {"failure_status_spanish", LENGUAJE::SPANISH, false, devserver::FaultKind::kFailureStatus},
  };
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  const core::LugarRef place = ReservablePlace();
  ASSERT_NE(place, nullptr);
  ASSERT_TRUE(OpenForm(place));
  ASSERT_EQ(TapDay(20), "");
  ASSERT_EQ(Fill("Ana", "Ruiz", "9841234567"), "");
  ASSERT_EQ(ChooseHour(3), "");
  RunFrames(2);
  ASSERT_TRUE(SendButton().interactable);
  platform::AlertDialogs& alerts = shell->phone().alerts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one running app and one filled form, so faults, log, reachability and
    // language are all set afresh for each.
    backend().ClearFaults();
    backend().ClearRequestLog();
    if (c.fault) backend().SetFault("SENDRESERVATION", devserver::Fault{*c.fault});
    shell->phone().device.reachability =
        c.offline ? platform::Reachability::NotReachable : platform::Reachability::LocalNetwork;
    core::SingletonManager::singleton->LM->currentLenguage = c.lenguaje;
    const std::size_t before = alerts.shown().size();

    ASSERT_EQ(Script("tap " + Path("Send")), "");
    ASSERT_TRUE(RunUntil([&] { return alerts.shown().size() > before; }));
    // Waits a little past the first alert so that a second one for the same attempt would be
    // caught by the exact count.
    Settle(0.2);

    EXPECT_EQ(alerts.shown().size(), before + 1);
    const backend::AlertText expected = backend::ReservationNotSent(c.lenguaje);
    EXPECT_EQ(alerts.shown().back().title, expected.title);
    EXPECT_EQ(alerts.shown().back().text, expected.text);
    EXPECT_EQ(Requests("SENDRESERVATION").size(), c.offline ? 0u : 1u);
    EXPECT_TRUE(Shown("Reservacion"));
    // The next case sends these same fields without typing them again, so it too depends on the
    // form being kept.
    EXPECT_EQ(Get<engine::InputField>(Path("Name"))->text(), "Ana");
    EXPECT_EQ(Get<engine::InputField>(Path("Lastname"))->text(), "Ruiz");
    EXPECT_EQ(Get<engine::InputField>(Path("Phone"))->text(), "9841234567");
    EXPECT_EQ(Calendar().selected_day, 20);
    while (alerts.is_showing()) alerts.PressOk();
    RunFrames(1);
    EXPECT_TRUE(SendButton().interactable);  // another try is possible
  }
}

// The backend may have booked it, but no reply says so: the visitor is told to check the
// confirmation mail, and SEND! on the same form asks before booking a second time.
TEST_F(ReservationScreenTest, AnUnansweredReservationIsNotBookedTwiceUnasked) {
  struct Case {
    const char* name;
    LENGUAJE lenguaje;
    devserver::FaultKind fault;
    int hour;  // each case books its own form
  };
  // Both faults leave the outcome open, unlike the failure status in the test above, which is a
  // definite refusal and is reported as not sent.
  const Case cases[] = {
      {"connection_closed", LENGUAJE::ENGLISH, devserver::FaultKind::kCloseConnection, 3},
      {"http_error_spanish", LENGUAJE::SPANISH, devserver::FaultKind::kHttpStatus, 4},
  };
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  const core::LugarRef place = ReservablePlace();
  ASSERT_NE(place, nullptr);
  platform::AlertDialogs& alerts = shell->phone().alerts;
  ASSERT_TRUE(OpenForm(place));
  ASSERT_EQ(TapDay(20), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case finds the form already open; its confirmed booking closes it, so the next
    // case has to open it again.
    if (!Shown("Reservacion")) {
      ASSERT_TRUE(OpenForm(place));
      ASSERT_EQ(Script("scroll Canvas/Reservacion/Scroll 10\nframes 3"), "");  // to the fields
    }
    ASSERT_EQ(Fill("Ana", "Ruiz", "9841234567"), "");
    ASSERT_EQ(ChooseHour(c.hour), "");
    RunFrames(2);
    core::SingletonManager::singleton->LM->currentLenguage = c.lenguaje;
    backend().ClearRequestLog();
    backend().SetFault("SENDRESERVATION", devserver::Fault{c.fault});
    // Taps SEND! and waits for the alert it brings; its title.
    auto tap_send = [&]() -> std::string {
      while (alerts.is_showing()) alerts.PressOk();
      // Earlier alerts are closed first, and these frames let the button's state catch up before
      // the tap.
      RunFrames(2);
      const std::size_t before = alerts.shown().size();
      // A script error or "no alert" is returned in place of the title, so the caller's comparison
      // fails and prints the reason.
      if (std::string error = Script("tap " + Path("Send")); !error.empty()) return error;
      if (!RunUntil([&] { return alerts.shown().size() > before; })) return "no alert";
      Settle(0.2);
      return alerts.shown().back().title;
    };

    const backend::AlertText unknown = backend::ReservationUnknown(c.lenguaje);
    EXPECT_EQ(tap_send(), unknown.title);
    EXPECT_EQ(alerts.shown().back().text, unknown.text);
    // The request did reach the backend, which is why the visitor cannot be told that nothing was
    // booked.
    EXPECT_EQ(Requests("SENDRESERVATION").size(), 1u);
    EXPECT_TRUE(Shown("Reservacion"));

    // With the fault gone, a request would now be answered normally, so the question below can
    // come only from what the form remembers of the earlier attempt.
    backend().ClearFaults();
    const backend::AlertText asked = backend::ReservationSecondBooking(c.lenguaje);
    EXPECT_EQ(tap_send(), asked.title);
    EXPECT_EQ(alerts.shown().back().text, asked.text);
    EXPECT_EQ(Requests("SENDRESERVATION").size(), 1u) << "sent again unasked";

    // The tap after the question is the visitor's confirmation.
    EXPECT_EQ(tap_send(), backend::ReservationConfirmed(c.lenguaje).title);
    // The log was cleared at the start of the case: the unanswered request makes one, the question
    // adds none, and the confirmed tap makes two.
    EXPECT_EQ(Requests("SENDRESERVATION").size(), 2u);
    EXPECT_TRUE(RunUntil([&] { return !Shown("Reservacion"); }, 1));
    while (alerts.is_showing()) alerts.PressOk();
    RunFrames(2);
  }
}

}  // namespace
}  // namespace screens_test
