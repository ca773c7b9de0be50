// A request is sent once. Against a backend that acts on a request and then drops its
// connection without a reply, no request of the app is sent a second time by the transport,
// whether the connection it went on had carried a request before or was new: the drop is that
// request's failure (the reservation says it was not sent), never a second booking.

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

const Action kActions[] = {
    {"SENDRESERVATION",
     [](backend::RequestSystem& rs, core::DataManager& dm) {
       core::Reservacion& r = *dm.reservacion;
       r.nombre = "Ana";
       r.apellido = "Perez";
       r.telefono = "9841234567";
       r.cantidadPersonas = 2;
       r.fecha = "24/12/2026";
       r.hora = "20:00";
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
    ASSERT_FALSE(t.alerts.shown().empty());
    EXPECT_EQ(t.alerts.shown().back().title,
              backend::ReservationNotSent(localization::LENGUAJE::ENGLISH).title);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SentOnceTest, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace backend_test
