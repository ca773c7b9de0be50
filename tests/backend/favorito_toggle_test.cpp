// The favourite mark of the detail screens: the list and the mark change at once, and go back,
// with an alert, when the backend does not take the change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/catalogue_requests.hpp"
#include "backend/request_system.hpp"
#include "tests/backend/catalogue_fixture.hpp"

namespace backend_test {
namespace {

// Every call makes a new object, so two places with the same id are equal only to code that
// compares ids.
core::LugarRef Place(std::int32_t id) {
  auto l = std::make_shared<core::Lugar>();
  l->id = id;
  return l;
}

std::vector<std::int32_t> Ids(const core::LugarList& list) {
  std::vector<std::int32_t> ids;
  for (const auto& l : list) ids.push_back(l->id);
  return ids;
}

// The position reported is where the place first stood before the change, or the size of the list
// when it was absent. ToggleFavorito's undo has to put a cleared place back where it was, which is
// what a position is good for.
TEST(SetFavorito, AddsOnceRemovesEveryCopyAndReportsThePosition) {
  constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
  struct Case {
    const char* name;
    std::vector<std::int32_t> before;
    std::int32_t id;
    bool favorito;
    // Where a newly marked place goes; kEnd, the largest size_t, appends it.
    std::size_t at;
    std::vector<std::int32_t> after;
    std::size_t was_at;
  };
  // Marking 3 in {1, 2} at position 1 gives {1, 3, 2} and reports 2, the old size. Clearing 3 from
  // {3, 1, 3} removes both copies and reports 0, where the first one stood.
  const Case cases[] = {
      {"mark_appends", {1, 2}, 3, true, kEnd, {1, 2, 3}, 2},
      {"mark_at_position", {1, 2}, 3, true, 1, {1, 3, 2}, 2},
      {"mark_present_is_no_duplicate", {1, 3, 2}, 3, true, kEnd, {1, 3, 2}, 1},
      {"clear_removes", {1, 3, 2}, 3, false, kEnd, {1, 2}, 1},
      {"clear_removes_every_copy", {3, 1, 3}, 3, false, kEnd, {1}, 0},
      {"clear_absent", {1, 2}, 3, false, kEnd, {1, 2}, 2},
      {"mark_into_empty", {}, 3, true, 0, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::LugarList list;
    for (std::int32_t id : c.before) list.push_back(Place(id));
    EXPECT_EQ(backend::SetFavorito(list, Place(c.id), c.favorito, c.at), c.was_at);
    EXPECT_EQ(Ids(list), c.after);
  }
}

class FavoritoToggleTest : public CatalogueTest {
 protected:
  // Takes three real places from the backend and puts the first two in the phone's list only. The
  // backend is not told of them, so its own favourites start out empty and places[2] is the
  // unmarked one.
  FavoritoToggleTest() {
    auto reply = Direct("GETPLACESBYCATEGORY", {{"CATEGORY_ID", CategoryId(false)}}, true);
    const platform::JsonValue lugares = reply->root()["LUGARES"];
    for (std::size_t i = 0; i < 3; ++i)
      places.push_back(Place(static_cast<std::int32_t>(lugares.at(i)["ID"].int64().value_or(-1))));
    dm->LugaresFavoritos = {places[0], places[1]};
  }

  // The mark as the detail screen shows it.
  backend::ScreenCall<bool> Mark() {
    // Records every value the screen is given, in order, so a test can see a mark that changed and
    // then went back.
    return backend::ScreenCall<bool>(&screen, [this](bool on) { marks.push_back(on); });
  }

  // The visitor's favourites as the backend holds them.
  std::vector<std::int32_t> Saved() {
    // Asks the backend directly instead of reading the phone's list, which changes before anything
    // has been saved.
    auto reply = Direct("GETFAVORITOS",
                        {{"USER_ID", std::to_string(dm->user->id)}, {"CATEGORY_ID", "0"}}, true);
    std::vector<std::int32_t> ids;
    for (const platform::JsonValue& p : reply->root()["LUGARES"].elements())
      ids.push_back(static_cast<std::int32_t>(p["ID"].int64().value_or(-1)));
    return ids;
  }
  void SaveFavourite(const core::LugarRef& l) {
    Direct("ADDFAVORITOS", {{"USER_ID", std::to_string(dm->user->id)},
                            {"LUGAR_ID", std::to_string(l->id)},
                            {"ACTUAL_STATUS", "True"}});
  }

  std::vector<core::LugarRef> places;
  ScreenProbe& screen = AddScreen();
  std::vector<bool> marks;
};

TEST_F(FavoritoToggleTest, MarkingAddsOnceAndIsSaved) {
  EXPECT_TRUE(rs->ToggleFavorito(places[2], false, Mark()));
  // Checked before Settle, so the list has changed without waiting for the reply.
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1], places[2]}));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(marks, std::vector<bool>{true});
  EXPECT_EQ(Saved(), std::vector<std::int32_t>{places[2]->id});
  EXPECT_TRUE(phone.log.Contains("Add favortios exitosamente"));
  EXPECT_FALSE(phone.alerts.is_showing());

  // Marking a place the list holds already (the screen showed it unmarked) adds no copy.
  EXPECT_TRUE(rs->ToggleFavorito(places[0], false, Mark()));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1], places[2]}));
}

TEST_F(FavoritoToggleTest, ClearingRemovesThePlaceAndIsSaved) {
  // The backend must hold the place first; otherwise the empty result at the end would prove
  // nothing.
  SaveFavourite(places[1]);
  // SaveFavourite sends ADDFAVORITOS too, and its request would be counted with the one under
  // test.
  Backend().ClearRequestLog();
  EXPECT_FALSE(rs->ToggleFavorito(places[1], true, Mark()));
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0]}));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(marks, std::vector<bool>{false});
  EXPECT_TRUE(Saved().empty());
  const auto sent = Received("ADDFAVORITOS");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldsOf(sent[0])[3], (std::pair<std::string, std::string>{"ACTUAL_STATUS", "False"}));
}

// The fault kind is read only when no_network is false; the first case has to name one but never
// uses it.
struct Failure {
  const char* name;
  bool no_network;
  devserver::FaultKind kind;
};

class FavoritoFailureTest : public FavoritoToggleTest,
                            public ::testing::WithParamInterface<Failure> {
 protected:
  void Break() {
    if (GetParam().no_network) {
      phone.device.reachability = platform::Reachability::NotReachable;
    } else {
      Spoil("ADDFAVORITOS", GetParam().kind);
    }
  }
};

TEST_P(FavoritoFailureTest, MarkAndListGoBackAndTheVisitorIsTold) {
  struct Case {
    const char* name;
    int place;
    bool was_favorito;
    localization::LENGUAJE language;
    const char* title;
  };
  // Clearing places[0] leaves only places[1], and the undo must insert it at the front again.
  // Appending it would give {1, 0} in place of {0, 1} and fail the comparison.
  const Case cases[] = {
      {"marking_english", 2, false, localization::LENGUAJE::ENGLISH, "Favorites"},
      {"clearing_spanish_keeps_position", 0, true, localization::LENGUAJE::SPANISH, "Favoritos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lm->currentLenguage = c.language;
    const std::vector<std::int32_t> before = Ids(dm->LugaresFavoritos);
    marks.clear();
    Break();
    rs->ToggleFavorito(places[c.place], c.was_favorito, Mark());
    ASSERT_TRUE(Settle());
    // Faults and network are restored after the request has settled, so that each case starts from
    // a working backend and breaks it again itself.
    Backend().ClearFaults();
    phone.device.reachability = platform::Reachability::LocalNetwork;
    EXPECT_EQ(Ids(dm->LugaresFavoritos), before);
    // The screen is called twice: once with the new mark and once with the old one.
    EXPECT_EQ(marks, (std::vector<bool>{!c.was_favorito, c.was_favorito}));
    ASSERT_TRUE(phone.alerts.is_showing());
    EXPECT_EQ(phone.alerts.current().title, c.title);
    EXPECT_EQ(phone.alerts.current().text, backend::FavoritoNotSaved(c.language).text);
    // Dismissed so that the next case's check finds its own alert and not this one.
    phone.alerts.PressOk();
    EXPECT_FALSE(phone.log.Contains("Add favortios exitosamente"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Favoritos, FavoritoFailureTest,
    ::testing::Values(Failure{"no_network", true, devserver::FaultKind::kDelay},
                      Failure{"http_error", false, devserver::FaultKind::kHttpStatus},
                      Failure{"status_1", false, devserver::FaultKind::kFailureStatus},
                      Failure{"status_as_text", false, devserver::FaultKind::kStatusAsText},
                      Failure{"malformed", false, devserver::FaultKind::kMalformedJson},
                      Failure{"connection_closed", false, devserver::FaultKind::kCloseConnection}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FavoritoToggleTest, AFailureIsUndoneOnlyToWhatTheBackendTook) {
  // Marked and sent; cleared again while offline: the clearing is refused, but the backend
  // takes the marking, so the place ends marked and the visitor is told.
  rs->ToggleFavorito(places[2], false, Mark());
  // The first request is already on its way, so only the second toggle meets the missing network.
  phone.device.reachability = platform::Reachability::NotReachable;
  EXPECT_FALSE(rs->ToggleFavorito(places[2], true, Mark()));
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1]}));
  // With the marking still unanswered it is not yet known what the backend holds, so the undo and
  // the alert wait for that reply.
  EXPECT_FALSE(phone.alerts.is_showing());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1], places[2]}));
  EXPECT_EQ(marks, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(phone.alerts.shown().size(), 1u);
  phone.alerts.PressOk();

  // Marked but not taken, then cleared while offline: both failed, and the backend holds what
  // the mark shows, so nothing is undone and nobody is told.
  phone.device.reachability = platform::Reachability::LocalNetwork;
  rs->ToggleFavorito(places[2], true, Mark());  // cleared and saved
  ASSERT_TRUE(Settle());
  marks.clear();
  // Spoils the marking, which is sent while the network is still up; the clearing after it fails
  // for lack of a network.
  Spoil("ADDFAVORITOS", devserver::FaultKind::kFailureStatus);
  rs->ToggleFavorito(places[2], false, Mark());
  phone.device.reachability = platform::Reachability::NotReachable;
  rs->ToggleFavorito(places[2], true, Mark());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1]}));
  EXPECT_EQ(marks, (std::vector<bool>{true, false}));
  // shown() keeps counting over the whole test, so a total still at 1 means that this second half
  // raised no alert.
  EXPECT_EQ(phone.alerts.shown().size(), 1u);
}

// With no earlier request pending, the refusal is settled inside the call. The mark has gone on
// and back before ToggleFavorito returns, and the result is the final false, not the true that was
// asked for.
TEST_F(FavoritoToggleTest, ARefusedToggleReturnsTheMarkItEndsWith) {
  phone.device.reachability = platform::Reachability::NotReachable;
  EXPECT_FALSE(rs->ToggleFavorito(places[2], false, Mark()));
  EXPECT_EQ(marks, (std::vector<bool>{true, false}));
  EXPECT_EQ(Ids(dm->LugaresFavoritos), Ids({places[0], places[1]}));
}

}  // namespace
}  // namespace backend_test
