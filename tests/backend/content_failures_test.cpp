// Every way a content or maps request can fail leaves the data store as it was and calls no
// screen back; the log says what happened.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.hpp"
#include "platform/log.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;

// The parts of the store these requests write, by identity.
struct StoreSnapshot {
  // Records which object the store holds, not what is in it. The pointer owns nothing and is never
  // followed, just compared.
  const void* carrusel;
  std::string carrusel_place;
  const void* publicidad;
  std::vector<const void*> promos;
  std::vector<const void*> mapas;
  std::vector<const void*> tourist;
  std::vector<const void*> lugares;
  bool needUpdateCarrusel;
  bool needUpdateCategoriesInfoTourist;
  // Compares member by member. The vectors must match in length and order too, so an entry added,
  // dropped or moved counts as a change.
  bool operator==(const StoreSnapshot&) const = default;
};

// Takes a list whose entries are smart pointers and returns the address behind each, in list
// order.
template <class List>
std::vector<const void*> Identities(const List& list) {
  std::vector<const void*> ids;
  for (const auto& record : list) ids.push_back(record.get());
  return ids;
}

class ContentFailureTest : public RequestTest {
 public:
  // The destination is chosen first because the carousel, promotions, category and maps forms
  // carry its city and id.
  ContentFailureTest() : screen(AddScreen()) {
    SelectDestination(1, "PLAYA DEL CARMEN");
    // Something in every list, so that an emptied list shows.
    dm->currentCarruselPlaceId = "7";
    dm->promos = {std::make_shared<core::Promo>()};
    dm->mapas = {std::make_shared<core::Mapa>()};
    dm->infoTouristCategorias = {std::make_shared<core::Categoria>()};
    category->lugares = {std::make_shared<core::Lugar>()};
  }

  // The values are matched to StoreSnapshot's members by position, so both must keep the same
  // order. The two flags at the end have the same type, and swapping them would still compile.
  StoreSnapshot Snapshot() const {
    return {dm->currentCarrusel.get(),
            dm->currentCarruselPlaceId,
            dm->currentPublicidad.get(),
            Identities(dm->promos),
            Identities(dm->mapas),
            Identities(dm->infoTouristCategorias),
            Identities(category->lugares),
            dm->needUpdateCarrusel,
            dm->needUpdateCategoriesInfoTourist};
  }
  backend::ScreenCall<> Call() {
    return {&screen, [this] { ++screen.calls; }};
  }

  ScreenProbe& screen;
  core::CategoriaRef category = std::make_shared<core::Categoria>();
};

// `start` is a plain function pointer, so the lambdas in the table can capture nothing and reach
// the fixture through their argument. `logs_transport_error` tells whether this request writes an
// error line when the transport or the reading of the reply fails.
struct RequestCase {
  const char* name;
  const char* action;
  void (*start)(ContentFailureTest&);
  bool logs_transport_error;
};

// Each of these five requests meets each of the seven failures below, 35 pairs in all. The banner
// and the tourist categories are the two that write no error line.
const RequestCase kRequests[] = {
    {"carousel", "GETCARROUSEL", [](ContentFailureTest& t) { t.rs->GetCarrusel("1"); }, true},
    {"banner", "GETPUBLICIDAD", [](ContentFailureTest& t) { t.rs->GetPublicidad(1); }, false},
    {"promotions", "GETPROMOS",
     [](ContentFailureTest& t) {
       // Promotions hand their list to the screen, so the callback takes a parameter and Call()
       // does not fit here.
       t.rs->GetPromos({&t.screen, [&t](core::PromoList&) { ++t.screen.calls; }});
     },
     true},
    {"tourist_categories", "GETCATEGORIESINFOTOURIST",
     [](ContentFailureTest& t) { t.rs->GetCategoriesInfoTourist(t.Call()); }, false},
    {"maps", "GETMAPS", [](ContentFailureTest& t) { t.rs->GetMaps(t.Call()); }, true},
};

struct FailureCase {
  const char* name;
  std::optional<FaultKind> fault;  // none: the device is offline
  const char* log_line;            // a line the failure writes, if any
  bool transport_problem;          // written as the transport error by requests that log it
};

// The two refusals that arrive as readable JSON, "failure_status" and "status_as_text", are not
// transport problems, and neither is being offline. The remaining four are expected to leave an
// error line for requests that log one.
const FailureCase kFailures[] = {
    {"offline", std::nullopt, "Error de conexión, tu celular no está conectado a internet", false},
    {"http_error", FaultKind::kHttpStatus, nullptr, true},
    {"failure_status", FaultKind::kFailureStatus, "injected failure", false},
    {"malformed_json", FaultKind::kMalformedJson, nullptr, true},
    {"html_page", FaultKind::kHtmlPage, nullptr, true},
    {"status_as_text", FaultKind::kStatusAsText, nullptr, false},
    {"connection_closed", FaultKind::kCloseConnection, nullptr, true},
};

// Looks at the level alone, whatever the text of the line.
bool HasErrorLine(const platform::Log& log) {
  for (const platform::LogLine& line : log.lines())
    if (line.level == platform::LogLevel::Error) return true;
  return false;
}

TEST_F(ContentFailureTest, FailuresChangeNothing) {
  for (const RequestCase& r : kRequests) {
    for (const FailureCase& f : kFailures) {
      SCOPED_TRACE(std::string(r.name) + "/" + f.name);
      // Requests, faults and log lines from the previous pair have to go, since the checks below
      // count requests and search the log.
      Backend().ClearRequestLog();
      Backend().ClearFaults();
      phone.log.Clear();
      // A fault is applied by the backend, so the phone must be online for the request to get
      // there. Without a fault the phone is offline, and that is itself the failure under test.
      phone.device.reachability =
          f.fault ? platform::Reachability::LocalNetwork : platform::Reachability::NotReachable;
      if (f.fault) Spoil(r.action, *f.fault);
      // Taken after the setup and just before the start, so that any difference comes from the
      // request.
      const StoreSnapshot before = Snapshot();

      r.start(*this);
      ASSERT_TRUE(Settle());

      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(screen.calls, 0);
      // Offline, nothing is sent. With a fault, exactly one request arrives, which also shows that
      // the failure is not followed by a second attempt.
      EXPECT_EQ(Received(r.action).size(), f.fault ? 1u : 0u);
      if (f.log_line) {
        EXPECT_TRUE(phone.log.Contains(f.log_line));
      }
      // Both sides must agree: maps with "http_error" gives true && true, so an error line is
      // required, while the banner with the same failure gives true && false, so one is forbidden.
      EXPECT_EQ(HasErrorLine(phone.log), f.transport_problem && r.logs_transport_error);
      // A failed request must also leave the client at rest, with the status complete and the
      // count of running requests back at 0.
      EXPECT_TRUE(rs->statusComplete);
      EXPECT_EQ(rs->query, 0);
    }
  }
}

// A real refusal by the backend, not an injected one: an unknown place has no carousel.
TEST_F(ContentFailureTest, UnknownPlaceKeepsTheCarousel) {
  const StoreSnapshot before = Snapshot();
  rs->GetCarrusel("999999");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(phone.log.Contains("Unknown place."));
}

TEST_F(ContentFailureTest, RequestsInTheClientsFirstSecondAreDropped) {
  // Puts the client back inside its first second, where requests are not sent.
  rs->timer = 0.5;
  const StoreSnapshot before = Snapshot();
  for (const RequestCase& r : kRequests) r.start(*this);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Snapshot(), before);
  // Dropped, not postponed: the backend has still received nothing after the client has settled.
  EXPECT_TRUE(Backend().RequestLog().empty());
}

}  // namespace
}  // namespace backend_test
