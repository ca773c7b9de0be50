// The reservation request against the development backend: its form, and what the visitor is
// told on each outcome. The confirmation is promised only once the backend has taken the
// reservation; "not sent" only when it cannot have been booked; any other outcome says it may
// have been booked. Every outcome but the confirmation keeps what the visitor typed.

#include "backend/reservation_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/place_reading.hpp"
#include "engine/navigation.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/device.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;
using localization::LENGUAJE;

// Places of the first destination that do and do not take reservations.
struct Places {
  // Stays -1 when no such place is found; the tests assert an id above 0 before they use one.
  int reservable = -1;
  int not_reservable = -1;
};

class ReservationTest : public RequestTest {
 public:
  // Sets up two views and the transitions between them, then shows the form. In each transition
  // the second list is shown and the third hidden, so a test can tell from the visible view
  // whether the request led the visitor on to the menu.
  ReservationTest() {
    SelectDestination(1, "PLAYA DEL CARMEN");
    engine::Navigator& nav = phone.navigator;
    nav.AddView("Reservation", phone.world.CreateObject("Reservation"));
    nav.AddView("MenuPrincipal", phone.world.CreateObject("MenuPrincipal"));
    nav.AddTransition("GoToMenuPrincipal", {{}, {"MenuPrincipal"}, {"Reservation"}});
    // The reverse of GoToMenuPrincipal, so sending it again brings back the form after a
    // reservation was taken.
    nav.AddTransition("Start", {{}, {"Reservation"}, {"MenuPrincipal"}});
    nav.SendEvent("Start");
  }

  // Creates the account and then logs in with the same credentials, because the id is read from
  // the LOGIN reply. Returns -1 when that reply has no integer ID.
  int Register(const std::string& mail) {
    PostNow("REGISTER", {{"USERNAME", mail},
                         {"PASSWORD", "secreto-1"},
                         {"NAME", "Ana"},
                         {"LASTNAME", "Ruiz"},
                         {"PHONE", "9841234567"}});
    auto doc = platform::JsonDocument::Parse(
        PostNow("LOGIN", {{"USERNAME", mail}, {"PASSWORD", "secreto-1"}}));
    return static_cast<int>(doc->root()["ID"].int64().value_or(-1));
  }

  // Asks for the destination's categories, then for the places of each one. A later match
  // overwrites an earlier one, so each id is that of the last place of its kind in the replies.
  Places FindPlaces() {
    Places found;
    auto cats = platform::JsonDocument::Parse(
        PostNow("GETCATEGORIES", {{"CITY", "PLAYA DEL CARMEN"}, {"CITYID", "1"}}));
    for (const platform::JsonValue c : cats->root()["CATEGORIAS"].elements()) {
      auto places = platform::JsonDocument::Parse(
          PostNow("GETPLACESBYCATEGORY", {{"CATEGORY_ID", std::to_string(*c["ID"].int64())},
                                          {"CITY", "PLAYA DEL CARMEN"},
                                          {"CITYID", "1"}}));
      for (const platform::JsonValue p : places->root()["LUGARES"].elements()) {
        // Read by the app's own ReadLugar, so can_reserve has the same meaning here as in the app.
        core::LugarRef place = backend::ReadLugar(p, backend::PlaceMembers::kCatalogue);
        (place->can_reserve ? found.reservable : found.not_reservable) = place->id;
      }
    }
    return found;
  }

  // The form as the visitor filled it.
  void Fill(int place_id, std::string hora = "13:00") {
    // A new place object on each call with only its id set, so two forms for the same place hold
    // different pointers.
    auto place = std::make_shared<core::Lugar>();
    place->id = place_id;
    core::Reservacion& r = *dm->reservacion;
    r.place = place;
    r.nombre = "Ana";
    r.apellido = "Ruiz";
    r.telefono = "9841234567";
    r.cantidadPersonas = 3;
    r.fecha = backend::ReservationDate(7, 1, 2022);
    r.hora = hora;
  }
};

TEST(ReservationDate, DayMonthYearWithoutLeadingZeros) {
  EXPECT_EQ(backend::ReservationDate(7, 1, 2022), "7/1/2022");
  EXPECT_EQ(backend::ReservationDate(5, 3, 2021), "5/3/2021");
  // 31 cannot be a month, so this row fixes the order of the arguments as day, month, year.
  EXPECT_EQ(backend::ReservationDate(31, 12, 2023), "31/12/2023");
}

TEST_F(ReservationTest, FormHoldsTheReservationInOrder) {
  dm->user->id = Register("form@example.com");
  const Places places = FindPlaces();
  ASSERT_GT(places.reservable, 0);
  Fill(places.reservable);
  // Set to Spanish so that the last field of the form is seen to follow the language manager.
  lm->currentLenguage = LENGUAJE::SPANISH;
  rs->SendReservation();
  ASSERT_TRUE(Settle());
  const auto received = Received("SENDRESERVATION");
  ASSERT_EQ(received.size(), 1u);
  // Compares names, values and order together, so a field added, dropped or moved fails the test.
  EXPECT_EQ(FieldsOf(received[0]), (Fields{{"ACTION", "SENDRESERVATION"},
                                           {"USER_ID", std::to_string(dm->user->id)},
                                           {"PLACE_ID", std::to_string(places.reservable)},
                                           {"NOMBRE", "Ana"},
                                           {"APELLIDO", "Ruiz"},
                                           {"TELEFONO", "9841234567"},
                                           {"PERSONAS", "3"},
                                           {"FECHA", "7/1/2022"},
                                           {"HORA", "13:00"},
                                           {"LENGUAGE", "SPANISH"}}));
  // The backend took it and mailed the visitor the date as sent.
  bool mailed = false;
  // Each mail to this address overwrites the result, so the last one in the outbox decides,
  // whatever was mailed to the visitor before.
  for (const devserver::Mail& m : Backend().Outbox())
    if (m.to == "form@example.com") mailed = m.body.find("7/1/2022 13:00") != std::string::npos;
  EXPECT_TRUE(mailed);
}

TEST_F(ReservationTest, TheVisitorIsToldHowItWent) {
  // Taken; not sent (nothing left the phone, or the backend said no); or sent with no reply
  // that tells, so it may have been booked.
  enum class Told { kTaken, kNotSent, kMayBeBooked };
  // The defaults describe an undisturbed send with an hour chosen, so a row states only what
  // departs from that.
  struct Case {
    const char* name;
    LENGUAJE lenguaje;
    Told told;
    // Spoils the backend's answer to SENDRESERVATION; left empty, the backend answers by itself.
    std::optional<FaultKind> fault = {};
    bool offline = false;
    bool first_second = false;
    bool not_reservable = false;  // the backend itself refuses
    const char* hora = "13:00";
    // Null skips the log check for the row.
    const char* log_line = nullptr;
  };
  // A plain refusal by the backend counts as not sent, though the request did arrive. An HTTP
  // error, broken JSON, a status given as text or a closed connection says nothing certain about
  // the booking, so those rows expect the visitor to be told that it may exist.
  const Case cases[] = {
      {"taken",
       LENGUAJE::ENGLISH,
       Told::kTaken,
       {},
       false,
       false,
       false,
       "13:00",
       "Reservacion exitosa"},
      {"taken_spanish", LENGUAJE::SPANISH, Told::kTaken},
      {"offline", LENGUAJE::ENGLISH, Told::kNotSent, {}, true},
      {"offline_spanish", LENGUAJE::SPANISH, Told::kNotSent, {}, true},
      {"clients_first_second", LENGUAJE::ENGLISH, Told::kNotSent, {}, false, true},
      {"failure_status", LENGUAJE::SPANISH, Told::kNotSent, FaultKind::kFailureStatus, false, false,
       false, "13:00", "injected failure"},
      {"place_takes_no_reservations",
       LENGUAJE::ENGLISH,
       Told::kNotSent,
       {},
       false,
       false,
       true,
       "13:00",
       "This place does not take reservations."},
      {"no_hour_chosen", LENGUAJE::ENGLISH, Told::kNotSent, {}, false, false, false, ""},
      {"http_error", LENGUAJE::ENGLISH, Told::kMayBeBooked, FaultKind::kHttpStatus},
      {"malformed_json", LENGUAJE::ENGLISH, Told::kMayBeBooked, FaultKind::kMalformedJson},
      {"status_as_text", LENGUAJE::ENGLISH, Told::kMayBeBooked, FaultKind::kStatusAsText},
      {"connection_closed", LENGUAJE::ENGLISH, Told::kMayBeBooked, FaultKind::kCloseConnection},
      {"connection_closed_spanish", LENGUAJE::SPANISH, Told::kMayBeBooked,
       FaultKind::kCloseConnection},
  };
  dm->user->id = Register("told@example.com");
  const Places places = FindPlaces();
  ASSERT_GT(places.reservable, 0);
  ASSERT_GT(places.not_reservable, 0);
  // Alerts are not cleared between rows, so the expected total grows by one with each: after the
  // third row there must be three.
  std::size_t alerts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the fault of an earlier row would also spoil this one.
    Backend().ClearFaults();
    // Lets the count of received requests further down cover this row alone.
    Backend().ClearRequestLog();
    phone.log.Clear();
    // Returns to the form, since a row that was taken has left the menu on screen.
    phone.navigator.SendEvent("Start");
    if (c.fault) Spoil("SENDRESERVATION", *c.fault);
    // Set on each pass, not only for the offline rows, so that the row after one of them has its
    // network back. The timer below is treated the same way: 0.5 is inside the first second, 1.0
    // is past it.
    phone.device.reachability =
        c.offline ? platform::Reachability::NotReachable : platform::Reachability::LocalNetwork;
    rs->timer = c.first_second ? 0.5f : 1.0f;
    lm->currentLenguage = c.lenguaje;
    Fill(c.not_reservable ? places.not_reservable : places.reservable, c.hora);
    // A form of its own per case: one that may be booked already would not be sent again.
    dm->reservacion->fecha = backend::ReservationDate(1 + static_cast<int>(&c - cases), 2, 2027);
    // Copies the values, but the place is a shared pointer: the comparison at the end asks for the
    // very same object, not just an equal one.
    const core::Reservacion typed = *dm->reservacion;

    rs->SendReservation();
    ASSERT_TRUE(Settle());

    const bool taken = c.told == Told::kTaken;
    const backend::AlertText expected = taken ? backend::ReservationConfirmed(c.lenguaje)
                                        : c.told == Told::kNotSent
                                            ? backend::ReservationNotSent(c.lenguaje)
                                            : backend::ReservationUnknown(c.lenguaje);
    ASSERT_EQ(phone.alerts.shown().size(), ++alerts);  // exactly one alert per send
    EXPECT_EQ(phone.alerts.shown().back().title, expected.title);
    EXPECT_EQ(phone.alerts.shown().back().text, expected.text);
    EXPECT_EQ(phone.navigator.IsShown("MenuPrincipal"), taken);
    EXPECT_EQ(phone.navigator.IsShown("Reservation"), !taken);
    // Only the doubtful outcomes leave the form marked. A form that was taken or surely not sent
    // is unmarked, so sending it again does not need the visitor's consent to a second booking.
    EXPECT_EQ(rs->ReservationMayBeBooked(*dm->reservacion), c.told == Told::kMayBeBooked);
    if (c.log_line) {
      EXPECT_TRUE(phone.log.Contains(c.log_line));
    }
    // Not the same as kNotSent: "failure_status" and "place_takes_no_reservations" reach the
    // backend once and are refused there. Only no network, the first second or an empty hour keeps
    // the request in the phone.
    const bool sent = !c.offline && !c.first_second && *c.hora != '\0';
    EXPECT_EQ(Received("SENDRESERVATION").size(), sent ? 1u : 0u);
    // What the visitor typed stays for another try.
    const core::Reservacion& now = *dm->reservacion;
    EXPECT_EQ(now.place, typed.place);
    EXPECT_EQ(now.nombre, typed.nombre);
    EXPECT_EQ(now.apellido, typed.apellido);
    EXPECT_EQ(now.telefono, typed.telefono);
    EXPECT_EQ(now.cantidadPersonas, typed.cantidadPersonas);
    EXPECT_EQ(now.fecha, typed.fecha);
    EXPECT_EQ(now.hora, typed.hora);
  }
}

TEST(ReservationAlerts, TextsFollowTheLanguage) {
  using backend::ReservationConfirmed;
  EXPECT_EQ(ReservationConfirmed(LENGUAJE::SPANISH).title, "Confirmación");
  EXPECT_EQ(ReservationConfirmed(LENGUAJE::SPANISH).text, "Favor de esperar confirmación por mail");
  EXPECT_EQ(ReservationConfirmed(LENGUAJE::ENGLISH).title, "Confirmation");
  EXPECT_EQ(ReservationConfirmed(LENGUAJE::ENGLISH).text, "Please wait for e-mail confirmation");
  // Anything but Spanish is English, the language not yet chosen included.
  EXPECT_EQ(ReservationConfirmed(LENGUAJE::NONE).title, "Confirmation");
  // The two not-sent checks compare the languages with each other and leave the wording free: an
  // unchosen language must match English, and Spanish must differ from it.
  EXPECT_EQ(backend::ReservationNotSent(LENGUAJE::NONE).title,
            backend::ReservationNotSent(LENGUAJE::ENGLISH).title);
  EXPECT_NE(backend::ReservationNotSent(LENGUAJE::SPANISH).text,
            backend::ReservationNotSent(LENGUAJE::ENGLISH).text);
}

}  // namespace
}  // namespace backend_test
