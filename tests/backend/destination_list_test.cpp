// The destination list against the development backend, the two names the backend and the
// geocoder give the same towns, and the selected destination as the backend knows it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/location_requests.hpp"
#include "tests/backend/location_fixture.hpp"

namespace backend_test {
namespace {

using devserver::FaultKind;

std::vector<std::string> Names(const core::EstadoList& list) {
  std::vector<std::string> names;
  for (const core::EstadoRef& e : list) names.push_back(e->name.str());
  return names;
}

// The destination list's own lines.
Lines StatesLines(const platform::Log& log) {
  // Three of the lines counted here contain "Obtener estados"; the success line does not, so it is
  // matched by its whole text. Every other line in the log is passed over, which lets a test
  // compare the result with an exact list.
  Lines lines;
  for (const std::string& line : log.texts())
    if (line.find("Obtener estados") != std::string::npos || line == "Get estados exitosamente")
      lines.push_back(line);
  return lines;
}

// Both markers must keep the words "Obtener estados", because StatesLines finds them by that text.
const std::string kBegin = "LogTest: Inicio Obtener estados";
const std::string kEnd = "LogTest: Fin de Obtener estados";

TEST_F(LocationTest, GetStatesReplacesTheListWithTheAppsNames) {
  // The old entry shows whether the list is replaced or added to: had the new names been appended,
  // "OLD" would still stand in front of the five expected ones.
  dm->allEstados = {std::make_shared<core::Estado>(core::Estado{9, "OLD"})};
  rs->GetStates();
  ASSERT_TRUE(Settle());

  const auto sent = Received("GETSTATES");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldsOf(sent[0]), (Fields{{"ACTION", "GETSTATES"}, {"LENGUAGE", "ENGLISH"}}));
  EXPECT_EQ(Names(dm->allEstados), (std::vector<std::string>{"PLAYA DEL CARMEN", "PUERTO AVENTURAS",
                                                             "COZUMEL", "TULUM", "BACALAR"}));
  // The entries carry no usable id, so a destination from this list has to be recognised by its
  // name, as the Cozumel test below does.
  for (const core::EstadoRef& e : dm->allEstados) EXPECT_EQ(e->id, -1);
  EXPECT_EQ(StatesLines(phone.log), (Lines{kBegin, "Get estados exitosamente", kEnd}));
}

TEST_F(LocationTest, GetStatesFailuresKeepTheList) {
  struct Case {
    const char* name;
    std::optional<FaultKind> fault;  // none: offline
    Lines lines;
  };
  // A request that goes out and fails still logs the ordinary end line, just without the success
  // line before it. Being offline has an end line of its own.
  const Case cases[] = {
      {"offline", std::nullopt, {kBegin, "LogTest: Fin Obtener estados por no internet"}},
      {"http_error", FaultKind::kHttpStatus, {kBegin, kEnd}},
      {"failure_status", FaultKind::kFailureStatus, {kBegin, kEnd}},
      {"malformed_json", FaultKind::kMalformedJson, {kBegin, kEnd}},
      {"status_as_text", FaultKind::kStatusAsText, {kBegin, kEnd}},
      {"html_page", FaultKind::kHtmlPage, {kBegin, kEnd}},
  };
  // One object serves every case. Comparing the pointer shows that the list was not rebuilt with
  // an equal entry, and checking the name shows that the entry was not edited in place.
  const core::EstadoRef kept = std::make_shared<core::Estado>(core::Estado{9, "OLD"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm->allEstados = {kept};
    Backend().ClearFaults();
    if (c.fault) Spoil("GETSTATES", *c.fault);
    // Set on both branches, because the offline case comes first and would otherwise leave the
    // later ones without a network, so that their faults would never be reached.
    phone.device.reachability =
        c.fault ? platform::Reachability::LocalNetwork : platform::Reachability::NotReachable;
    phone.log.Clear();

    rs->GetStates();
    ASSERT_TRUE(Settle());

    ASSERT_EQ(dm->allEstados.size(), 1u);
    EXPECT_EQ(dm->allEstados[0], kept);
    EXPECT_EQ(kept->name, "OLD");
    EXPECT_EQ(StatesLines(phone.log), c.lines);
  }
}

TEST(DestinationNames, BackendAndAppNames) {
  struct Case {
    const char* backend_name;
    const char* app_name;
  };
  const Case cases[] = {
      {"PTO. VENTURAS", "PUERTO AVENTURAS"},
      {"ISLA DE COZUMEL", "COZUMEL"},
      {"TULUM", "TULUM"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Each row is checked in both directions, so the two functions must undo each other: "PTO.
    // VENTURAS" becomes "PUERTO AVENTURAS" and comes back. A name with no counterpart, such as
    // "TULUM" or the empty one, passes through unchanged.
    EXPECT_EQ(backend::AppNameOf(c.backend_name), c.app_name) << c.backend_name;
    EXPECT_EQ(backend::BackendNameOf(c.app_name), c.backend_name) << c.app_name;
  }
  // Exact and case-sensitive.
  EXPECT_EQ(backend::AppNameOf("Isla de Cozumel"), "Isla de Cozumel");
  EXPECT_EQ(backend::BackendNameOf("Cozumel"), "Cozumel");
  // The trailing space is enough to miss the match, so names are not trimmed before they are
  // compared.
  EXPECT_EQ(backend::BackendNameOf("PUERTO AVENTURAS "), "PUERTO AVENTURAS ");
}

TEST_F(LocationTest, GetCurrentStateNamesTheSelectionAsTheBackendDoes) {
  struct Case {
    core::OptionalText selected;
    const char* sent;
  };
  const Case cases[] = {
      {"PUERTO AVENTURAS", "PTO. VENTURAS"},
      {"COZUMEL", "ISLA DE COZUMEL"},
      {"BACALAR", "BACALAR"},
      {"NONE", "NONE"},
      {std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // The name changes inside the object already selected, so getCurrentState has to read it at
    // each call. A selection without a name gives empty text.
    dm->selectedEstado->name = c.selected;
    EXPECT_EQ(rs->getCurrentState(), c.sent) << c.sent;
  }
}

// The detected locality matches the listed destination whose backend name differs, and the
// requests then name it as the backend does.
TEST_F(LocationTest, DetectedCozumelMatchesTheBackendsIslaDeCozumel) {
  phone.device.location.set_position({20.5083, -86.9458});
  rs->GetStates();
  rs->GetActualLocation();
  // A single wait covers both requests; the loop below needs the list and the detected locality
  // together.
  ASSERT_TRUE(Settle());
  ASSERT_EQ(dm->ciudadActual, "COZUMEL");
  core::EstadoRef match;
  for (const core::EstadoRef& e : dm->allEstados)
    if (e->name == dm->ciudadActual) match = e;
  // Without a match the test ends here and never selects a null destination.
  ASSERT_TRUE(match);
  dm->selectedEstado = match;
  EXPECT_EQ(rs->getCurrentState(), "ISLA DE COZUMEL");
}

}  // namespace
}  // namespace backend_test
