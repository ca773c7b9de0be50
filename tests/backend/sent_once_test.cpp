// A request is sent once. Against a backend that acts on a request and then drops its
// connection without a reply, no request of the app is sent a second time by the transport,
// whether the connection it went on had carried a request before or was new: the drop is that
// request's failure (the reservation says it may have been booked), never a second booking.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/reservation_request.hpp"
#include "core/reservacion.hpp"
#include "platform/alert_dialog.hpp"
#include "tests/backend/client_fixture.hpp"
#include "tests/backend/dropping_backend.hpp"

namespace backend_test {
namespace {

struct Action {
  const char* name;
  std::function<void(backend::RequestSystem&, core::DataManager&)> send;
};

// A reservation as the visitor filled it in.
void FillReservation(core::Reservacion& r) {
  r.nombre = "Ana";
  r.apellido = "Perez";
  r.telefono = "9841234567";
  r.cantidadPersonas = 2;
  r.fecha = "24/12/2026";
  r.hora = "20:00";
}

const Action kActions[] = {
    {"SENDRESERVATION",
     [](backend::RequestSystem& rs, core::DataManager& dm) {
       FillReservation(*dm.reservacion);
       rs.SendReservation();
     }},
    {"REGISTER",
     [](backend::RequestSystem& rs, core::DataManager&) {
       rs.Register("ana@example.com", "ocho-letras", "Ana", "Perez", "9841234567", {});
     }},
    {"ADDFAVORITOS",
     [](backend::RequestSystem& rs, core::DataManager&) { rs.AddFavoritos("7", false); }},
    {"LOGIN", [](backend::RequestSystem& rs,
                 core::DataManager&) { rs.Login("ana@example.com", "ocho-letras"); }},
};

struct Case {
  const Action* action;
  bool reused;  // the backend keeps connections open, and one has carried a request already
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.action->name << (c.reused ? " on a reused connection" : " on a fresh connection");
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.action->name) + (info.param.reused ? "_Reused" : "_Fresh");
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Action& a : kActions)
    for (bool reused : {true, false}) cases.push_back({&a, reused});
  return cases;
}

class SentOnceTest : public ClientTest, public testing::WithParamInterface<Case> {
 protected:
  SentOnceTest() { t.settings.backend_base_url = dropping.base_url(); }

  DroppingBackend dropping;
};

TEST_P(SentOnceTest, ADroppedConnectionIsAFailureNeverASecondSending) {
  const Case& c = GetParam();
  dropping.set_keep_alive(c.reused);
  StartServices();
  ASSERT_TRUE(
      RunUntil([&] { return dropping.handled("TEST_VERSION") == 1 && t.http.in_flight() == 0; }));
  rs->timer = 1.0f;
  // A request answered first, so that a kept connection is there to be used again.
  ASSERT_EQ(SendAndWait(Bare(backend::Operation::GetCategories)),
            backend::RequestOutcome::Succeeded);

  dropping.Drop(c.action->name);
  c.action->send(*rs, *dm);
  ASSERT_TRUE(RunUntil([&] { return dropping.handled(c.action->name) >= 1; }));
  RunUntil([&] { return t.http.in_flight() == 0; });
  // Time for a second sending to arrive, had one been made.
  RunUntil([] { return false; }, 0.02, 15);
  EXPECT_EQ(dropping.handled(c.action->name), 1);
  if (std::string(c.action->name) == "SENDRESERVATION") {
    // The backend has it: the visitor is not told it was not sent.
    ASSERT_FALSE(t.alerts.shown().empty());
    EXPECT_EQ(t.alerts.shown().back().title,
              backend::ReservationUnknown(localization::LENGUAJE::ENGLISH).title);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SentOnceTest, testing::ValuesIn(AllCases()), CaseName);

// The backend books, then the connection drops before the reply. Sending the same form again
// books nothing more until the visitor confirms a second booking; a changed day, hour, party
// size or place is a new form.
class UnansweredReservationTest : public ClientTest {
 protected:
  UnansweredReservationTest() { t.settings.backend_base_url = dropping.base_url(); }

  void SetUp() override {
    StartServices();
    ASSERT_TRUE(
        RunUntil([&] { return dropping.handled("TEST_VERSION") == 1 && t.http.in_flight() == 0; }));
    rs->timer = 1.0f;
    FillReservation(*dm->reservacion);
    dm->reservacion->place = std::make_shared<core::Lugar>();
    dm->reservacion->place->id = 7;
  }
  // Sends the store's reservacion and waits for its end; whether it was sent.
  bool SendAndSettle(bool second_booking = false) {
    const bool sent = rs->SendReservation({}, second_booking);
    RunUntil([&] { return t.http.in_flight() == 0 && rs->statusComplete; });
    RunUntil([] { return false; }, 0.02, 5);
    return sent;
  }
  std::string LastTitle() const {
    return t.alerts.shown().empty() ? "" : t.alerts.shown().back().title;
  }

  DroppingBackend dropping;
};

TEST_F(UnansweredReservationTest, TheSameFormIsNotBookedAgainWithoutConfirmation) {
  using localization::LENGUAJE;
  dropping.Drop("SENDRESERVATION");
  ASSERT_TRUE(SendAndSettle());
  EXPECT_EQ(dropping.handled("SENDRESERVATION"), 1);
  EXPECT_EQ(LastTitle(), backend::ReservationUnknown(LENGUAJE::ENGLISH).title);
  EXPECT_TRUE(rs->ReservationMayBeBooked(*dm->reservacion));

  // Send again on the same form, even with the name and phone typed anew: nothing is sent, the
  // visitor is asked.
  dm->reservacion->nombre = "Ana María";
  dm->reservacion->telefono = "9847654321";
  EXPECT_FALSE(SendAndSettle());
  EXPECT_EQ(dropping.handled("SENDRESERVATION"), 1);
  EXPECT_EQ(LastTitle(), backend::ReservationSecondBooking(LENGUAJE::ENGLISH).title);

  // Each change that makes another booking is a new form, sent at once.
  struct Change {
    const char* name;
    std::function<void(core::Reservacion&)> apply;
  };
  const Change changes[] = {
      {"day", [](core::Reservacion& r) { r.fecha = "25/12/2026"; }},
      {"hour", [](core::Reservacion& r) { r.hora = "21:00"; }},
      {"party_size", [](core::Reservacion& r) { r.cantidadPersonas = 3; }},
      {"place",
       [](core::Reservacion& r) {
         r.place = std::make_shared<core::Lugar>();
         r.place->id = 8;
       }},
  };
  int handled = 1;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const core::Reservacion kept = *dm->reservacion;
    c.apply(*dm->reservacion);
    EXPECT_FALSE(rs->ReservationMayBeBooked(*dm->reservacion));
    EXPECT_TRUE(SendAndSettle());
    EXPECT_EQ(dropping.handled("SENDRESERVATION"), ++handled);
    *dm->reservacion = kept;
  }

  // Confirmed, the second booking goes; once one is answered the form is free again.
  dropping.Drop("");
  EXPECT_TRUE(SendAndSettle(true));
  EXPECT_EQ(dropping.handled("SENDRESERVATION"), ++handled);
  EXPECT_EQ(LastTitle(), backend::ReservationConfirmed(LENGUAJE::ENGLISH).title);
  EXPECT_FALSE(rs->ReservationMayBeBooked(*dm->reservacion));
  EXPECT_TRUE(SendAndSettle());
  EXPECT_EQ(dropping.handled("SENDRESERVATION"), ++handled);
}

}  // namespace
}  // namespace backend_test
