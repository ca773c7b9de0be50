// Every request of the client through every way its exchange can go wrong, with the development
// backend's faults: no network, the time-out, an HTTP error, a cut or closed reply, a body that
// is not JSON, "STATUS" 1, a "STATUS" that is not a number, and a success without its payload.
// A failure leaves everything a request may write as it was, writes the expected line or shows
// the expected alert, and the same request made again right after succeeds.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backend/request_frame.hpp"
#include "tests/soundness/walk_fixture.hpp"

namespace soundness_test {
namespace {

using backend::Operation;
using devserver::FaultKind;

enum class Spoilt { NoNetwork, Transport, NotJson, FailureStatus, OtherStatus, Bare };

struct Failure {
  const char* name;
  Spoilt kind;
  std::optional<FaultKind> fault;
  bool times_out;       // held back, and the engine clock moved past the time-out
  const char* problem;  // in the transport-error line, for requests that write one; "": any
};

const Failure kFailures[] = {
    {"no_network", Spoilt::NoNetwork, std::nullopt, false, nullptr},
    {"time_out", Spoilt::Transport, FaultKind::kDelay, true, "more than 10 seconds"},
    {"http_error", Spoilt::Transport, FaultKind::kHttpStatus, false, "HTTP status 500"},
    {"truncated", Spoilt::Transport, FaultKind::kTruncatedBody, false, ""},
    {"connection_closed", Spoilt::Transport, FaultKind::kCloseConnection, false, ""},
    {"malformed_json", Spoilt::NotJson, FaultKind::kMalformedJson, false, "not JSON"},
    {"html_page", Spoilt::NotJson, FaultKind::kHtmlPage, false, "not JSON"},
    {"failure_status", Spoilt::FailureStatus, FaultKind::kFailureStatus, false, nullptr},
    {"status_as_text", Spoilt::OtherStatus, FaultKind::kStatusAsText, false, nullptr},
    {"missing_members", Spoilt::Bare, FaultKind::kBareSuccess, false, nullptr},
};

void PrintTo(const Failure& f, std::ostream* out) {
  *out << f.name;
}

// Whom a request calls back.
enum class Redraw {
  None,
  OnSuccess,
  AfterAnyReply,  // also after "STATUS" 1 and a "STATUS" that is not a number
  MarkThenUndo,   // the favourite mark at once, and again when a failure undoes it
};

struct Row {
  const char* name;
  Operation operation;
  void (*start)(WalkTest&);
  const char* success_line;  // nullptr: none
  Redraw redraw;
  bool (*applied)(const WalkTest&);     // a good reply's effect; nullptr: the success line says it
  const char* failure_alert = nullptr;  // after every failure
  const char* refusal_alert = nullptr;  // after "STATUS" 1 only
  const char* success_alert = nullptr;
};

const Row kRows[] = {
    {"version_check", Operation::VersionTest, [](WalkTest& t) { t.rs->VersionTest(); }, nullptr,
     Redraw::None,
     [](const WalkTest& t) { return !t.phone.preferences.Get("Marker")->has_value(); }},
    {"login", Operation::Login, [](WalkTest& t) { t.rs->Login(t.ids.mail, kPassword); },
     "Logeado exitosamente", Redraw::None,
     [](const WalkTest& t) {
       return t.Holds("LoginSuccess") && t.dm->user->username == t.ids.mail;
     },
     nullptr, "Error"},
    {"new_login", Operation::NewLogin, [](WalkTest& t) { t.rs->NewLogin("30", "MX", "F"); },
     "Logeado exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.rs->signInKind == backend::SignInKind::ANONYMOUS; }},
    {"login_facebook", Operation::LoginFacebook,
     [](WalkTest& t) { t.rs->LoginFacebook("10150000000000777"); }, "Logeado exitosamente",
     Redraw::None,
     [](const WalkTest& t) { return t.rs->signInKind == backend::SignInKind::FACEBOOK; }},
    {"register", Operation::Register,
     [](WalkTest& t) {
       t.rs->Register(t.FreshMail(), kPassword, "Ana", "Ruiz", "9841234567", t.dataCheck);
     },
     "Registrado exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Holds("RegisterSuccess"); }},
    {"recover_password", Operation::RecoverPassword,
     [](WalkTest& t) { t.rs->RecoverPassword(t.ids.mail, "otra-clave-1"); }, nullptr, Redraw::None,
     nullptr, nullptr, nullptr, "Password recovery"},
    {"states", Operation::GetStates, [](WalkTest& t) { t.rs->GetStates(); },
     "Get estados exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Refilled(t.dm->allEstados); }},
    {"categories", Operation::GetCategories, [](WalkTest& t) { t.rs->GetCategories(false); },
     "Get cateogries exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Refilled(t.dm->categorias) && t.dm->needUpdateCategories; }},
    {"subcategories", Operation::GetSubcategories,
     [](WalkTest& t) {
       t.rs->GetSubcategories(t.ids.parent_category, {t.categoria, t.categoria->subcategorias});
     },
     "Get subcateogries exitosamente", Redraw::None,
     [](const WalkTest& t) {
       return t.Refilled(t.categoria->subcategorias) && t.dm->needUpdateSubategories;
     }},
    {"places_by_category", Operation::GetPlacesByCategory,
     [](WalkTest& t) {
       t.rs->GetPlacesByCategory(t.ids.plain_category, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by cateogries exitosamente", Redraw::AfterAnyReply,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"places_by_subcategory", Operation::GetPlacesBySubcategory,
     [](WalkTest& t) {
       t.rs->GetPlacesBySubcategory(t.ids.subcategory, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by subcateogries exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"recommended", Operation::GetRecommended,
     [](WalkTest& t) {
       t.rs->GetRecommended(t.ids.plain_category, {&t.screen, t.lugares}, t.Call());
     },
     "Get places by subcateogries exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"search", Operation::QueryPlace,
     [](WalkTest& t) {
       t.rs->QueryPlace("hotel", {&t.screen, t.lugares}, t.Call());
     },
     "Get favortios by category exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares); }},
    {"one_place", Operation::GetPlace, [](WalkTest& t) { t.rs->GetPlace(t.ids.place); },
     "Get place by id exitosamente", Redraw::None,
     [](const WalkTest& t) { return t.Replaced(t.dm->selectedLugar); }},
    {"favourites", Operation::GetFavoritos,
     [](WalkTest& t) {
       t.rs->GetFavoritos("0", {&t.screen, t.lugares}, t.Call());
     },
     "Get favortios by category exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.lugares) && t.dm->needUpdateFavoritos; }},
    {"favourite_add", Operation::AddFavoritos,
     [](WalkTest& t) { t.rs->AddFavoritos(t.ids.place, true); }, "Add favortios exitosamente",
     Redraw::None, nullptr},
    {"favourite_toggle", Operation::AddFavoritos,
     [](WalkTest& t) {
       t.rs->ToggleFavorito(t.favourite, false, {&t.screen, [&t](bool) { ++t.screen.calls; }});
     },
     "Add favortios exitosamente", Redraw::MarkThenUndo,
     [](const WalkTest& t) { return t.dm->LugaresFavoritos.size() == 1; }, "Favorites"},
    {"carousel", Operation::GetCarrusel, [](WalkTest& t) { t.rs->GetCarrusel(t.ids.place); },
     "Get estados exitosamente", Redraw::None,
     [](const WalkTest& t) {
       return t.Replaced(t.dm->currentCarrusel) && t.dm->needUpdateCarrusel;
     }},
    {"banner", Operation::GetPublicidad, [](WalkTest& t) { t.rs->GetPublicidad(1); }, nullptr,
     Redraw::None, [](const WalkTest& t) { return t.Replaced(t.dm->currentPublicidad); }},
    {"promotions", Operation::GetPromos,
     [](WalkTest& t) {
       t.rs->GetPromos({&t.screen, [&t](core::PromoList&) { ++t.screen.calls; }});
     },
     "Get Promos exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.dm->promos); }},
    {"tourist_categories", Operation::GetCategoriesInfoTourist,
     [](WalkTest& t) { t.rs->GetCategoriesInfoTourist(t.Call()); }, "Get cateogries exitosamente",
     Redraw::OnSuccess, [](const WalkTest& t) { return t.Refilled(t.dm->infoTouristCategorias); }},
    {"tourist_places", Operation::GetPlacesByCategoryInfoTourist,
     [](WalkTest& t) {
       t.rs->GetPlacesByCategoryInfoTourist(t.ids.tourist_category, {t.tourist, t.tourist->lugares},
                                            t.Call());
     },
     nullptr, Redraw::AfterAnyReply,
     [](const WalkTest& t) { return t.Refilled(t.tourist->lugares); }},
    {"reservation", Operation::SendReservation, [](WalkTest& t) { t.rs->SendReservation(); },
     "Reservacion exitosa", Redraw::None,
     [](const WalkTest& t) { return t.Holds("GoToMenuPrincipal"); }, "Reservation not sent",
     nullptr, "Confirmation"},
    {"maps", Operation::GetMaps, [](WalkTest& t) { t.rs->GetMaps(t.Call()); },
     "Get maps exitosamente", Redraw::OnSuccess,
     [](const WalkTest& t) { return t.Refilled(t.dm->mapas); }},
};

// Every request shows up here, so a new one cannot be left out of the walk.
TEST(FaultWalkRows, CoverEveryOperation) {
  for (const backend::FrameRow& frame : backend::FrameTable()) {
    bool found = false;
    for (const Row& row : kRows) found = found || row.operation == frame.operation;
    EXPECT_TRUE(found) << frame.name;
  }
}

class FaultWalkTest : public WalkTest, public ::testing::WithParamInterface<Failure> {
 protected:
  // Starts the request against the failure; true once every task has ended.
  bool Provoke(const Row& row, const Failure& f) {
    const std::string action(backend::RowOf(row.operation).action);
    if (f.kind == Spoilt::NoNetwork)
      phone.device.reachability = platform::Reachability::NotReachable;
    {
      devserver::Fault fault;  // offline, it shows whether anything reached the backend
      fault.kind = f.fault.value_or(FaultKind::kFailureStatus);
      fault.delay_ms = 3000;  // the engine clock passes the time-out long before
      fault.remaining = 1;
      Spoil(action, fault);
    }
    row.start(*this);
    if (f.times_out) {
      if (!StepUntil([&] { return FaultTaken(action); })) return false;
      phone.world.Frame(backend::kRequestTimeoutSeconds + 0.5);
    }
    return Settle();
  }

  void ExpectApplied(const Row& row) {
    if (row.success_line) {
      EXPECT_TRUE(Holds(row.success_line)) << row.success_line;
    }
    if (row.applied) {
      EXPECT_TRUE(row.applied(*this));
    }
    const int calls = row.redraw == Redraw::None ? 0 : 1;
    EXPECT_EQ(screen.calls, calls);
    std::vector<std::string> alerts;
    if (row.success_alert) alerts.push_back(row.success_alert);
    EXPECT_EQ(AlertTitlesSince(alerts_before), alerts);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
  }

  // A list read from a reply without its member holds nothing.
  void ExpectNoRecordFromNothing() {
    auto empty_if_refilled = [this](const auto& list, const char* name) {
      if (Refilled(list)) {
        EXPECT_TRUE(list.empty()) << name;
      }
    };
    empty_if_refilled(dm->allEstados, "allEstados");
    empty_if_refilled(dm->categorias, "categorias");
    empty_if_refilled(categoria->subcategorias, "subcategorias");
    empty_if_refilled(lugares, "lugares");
    empty_if_refilled(tourist->lugares, "tourist lugares");
    empty_if_refilled(dm->promos, "promos");
    empty_if_refilled(dm->mapas, "mapas");
    empty_if_refilled(dm->infoTouristCategorias, "infoTouristCategorias");
  }

  void ExpectUntouched(const Row& row, const Failure& f, const std::string& before) {
    const backend::FrameRow& frame = backend::RowOf(row.operation);
    EXPECT_EQ(Image(), before);
    const bool reply = f.kind == Spoilt::FailureStatus || f.kind == Spoilt::OtherStatus;
    const bool after_any_reply = row.redraw == Redraw::AfterAnyReply;
    EXPECT_EQ(
        dm->needUpdateCategoriesInfoTourist,
        after_any_reply && reply && row.operation == Operation::GetPlacesByCategoryInfoTourist);
    const int calls = row.redraw == Redraw::MarkThenUndo ? 2 : after_any_reply && reply ? 1 : 0;
    EXPECT_EQ(screen.calls, calls);
    if (row.success_line) {
      EXPECT_FALSE(Holds(row.success_line));
    }
    for (const char* event : {"LoginSuccess", "RegisterSuccess", "GoToMenuPrincipal",
                              "GoToDetallesTour", "SelectBusiness", "GoToDetallesBasic"})
      EXPECT_FALSE(Holds(event)) << event;

    std::vector<std::string> alerts;
    if (row.failure_alert) alerts.push_back(row.failure_alert);
    if (row.refusal_alert && f.kind == Spoilt::FailureStatus) alerts.push_back(row.refusal_alert);
    EXPECT_EQ(AlertTitlesSince(alerts_before), alerts);
    EXPECT_EQ(dataCheckText->text,
              row.operation == Operation::Register && f.kind == Spoilt::FailureStatus
                  ? "injected failure"
                  : "authored");

    const std::vector<std::string> errors = ErrorLines();
    const bool transport = f.kind == Spoilt::Transport || f.kind == Spoilt::NotJson;
    if (transport && frame.logTransportError) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(f.problem), std::string::npos) << errors[0];
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{});
    }
    // Whether the request reached the backend shows by the fault it took.
    const std::string action(frame.action);
    if (f.kind == Spoilt::NoNetwork) {
      EXPECT_TRUE(Holds("Error de conexión, tu celular no está conectado a internet"));
      EXPECT_FALSE(FaultTaken(action));
    } else {
      EXPECT_TRUE(FaultTaken(action));
    }
    if (f.kind == Spoilt::FailureStatus) {
      EXPECT_TRUE(Holds("injected failure"));
    }
    EXPECT_TRUE(rs->statusComplete);
    EXPECT_EQ(rs->query, 0);
  }
};

TEST_P(FaultWalkTest, LeavesEverythingAsItWasAndTheNextRequestSucceeds) {
  const Failure& f = GetParam();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const backend::FrameRow& frame = backend::RowOf(row.operation);
    Reset();
    const std::string before = Image();
    ASSERT_TRUE(Provoke(row, f));
    // The version check goes out without asking about the network, and it reads any JSON
    // reply without testing "STATUS"; a success without its payload is a success.
    const bool applied = (f.kind == Spoilt::NoNetwork && !frame.check) ||
                         ((f.kind == Spoilt::FailureStatus || f.kind == Spoilt::OtherStatus) &&
                          !frame.testsStatus) ||
                         f.kind == Spoilt::Bare;
    if (applied) {
      ExpectApplied(row);
    } else {
      ExpectUntouched(row, f, before);
    }
    if (f.kind == Spoilt::Bare) ExpectNoRecordFromNothing();
    // The app goes on working: the same request made again succeeds.
    Reset();
    row.start(*this);
    ASSERT_TRUE(Settle());
    ExpectApplied(row);
  }
}

INSTANTIATE_TEST_SUITE_P(Walk, FaultWalkTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace soundness_test
