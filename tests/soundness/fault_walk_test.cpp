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
#include "tests/soundness/fault_walk_rows.hpp"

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

// Every request shows up here, so a new one cannot be left out of the walk.
TEST(FaultWalkRows, CoverEveryOperation) {
  for (const backend::FrameRow& frame : backend::FrameTable()) {
    bool found = false;
    for (const Row& row : WalkRows()) found = found || row.operation == frame.operation;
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
    const bool unanswered =
        f.kind == Spoilt::Transport || f.kind == Spoilt::NotJson || f.kind == Spoilt::OtherStatus;
    // A toggle that may have been taken: the favourites were asked again, and the list and the
    // mark follow what the backend holds (the place, since the plain change's row before).
    const bool asked_again = row.redraw == Redraw::MarkThenUndo && unanswered;
    if (asked_again) {
      EXPECT_TRUE(dm->needUpdateFavoritos);
      ASSERT_EQ(dm->LugaresFavoritos.size(), 1u);
      EXPECT_EQ(dm->LugaresFavoritos[0]->id, favourite->id);
      dm->needUpdateFavoritos = false;
      dm->LugaresFavoritos.clear();
    }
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
    if (asked_again) {
      // The backend holds the visitor's choice: nothing to tell.
    } else if (row.unknown_alert && unanswered) {
      alerts.push_back(row.unknown_alert);
    } else if (row.failure_alert) {
      alerts.push_back(row.failure_alert);
    }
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
  for (const Row& row : WalkRows()) {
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
