// The search through its layout: the three-character rule, cards by package, category chips,
// the close control and a plain field whose keyboard closes.

#include "engine/input.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/catalogue/query_category_filler.hpp"
#include "screens/catalogue/query_place.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

using core::PAQUETE;

constexpr const char* kSearch = "Canvas/MenuPrincipal/Search";
constexpr const char* kField = "Canvas/MenuPrincipal/Search/SearchBar/Field";

// The helpers look their objects up at every call and dereference the result at once, so the tests
// use them only after StartApp has succeeded.
class SearchTest : public DirectoryTest {
 protected:
  screens::QueryPlace& Search() const {
    return *Find(kSearch)->GetComponent<screens::QueryPlace>();
  }
  engine::InputField& Field() const { return *Find(kField)->GetComponent<engine::InputField>(); }
  // True only with both panels active; one hidden panel is enough for false.
  bool PanelsShown() const {
    return Search().queryPanel->active_self() && Search().categoriesPanel->active_self();
  }
  // Searches `text` and waits for its reply.
  bool Query(std::string_view text) {
    // Counted before typing, so that the request of an earlier search in the same test cannot end
    // the wait below.
    const std::size_t before = Requests("QUERYPLACE").size();
    TypeAndSubmit(*Find(kField), text);
    // A text too short to be sent never adds a request, so the wait runs out and the caller gets
    // false.
    if (!RunUntil([&] { return Requests("QUERYPLACE").size() > before; })) return false;
    Settle();
    return true;
  }
  // The places of the result cards, as ids, in order.
  std::vector<int> CardIds() const {
    std::vector<int> ids;
    // The ids are read from the cards and not from `lugares`, so they show what was built after
    // filtering and sorting.
    for (auto& card : Search().instancias)
      ids.push_back(card->GetComponent<screens::PlaceFiller>()->lugar->id);
    return ids;
  }
  // The index follows the order of the chips; at() throws when there is no such chip.
  screens::QueryCategoryFiller& Chip(std::size_t index) const {
    return *Search().instanciasCategoria.at(index)->GetComponent<screens::QueryCategoryFiller>();
  }
};

struct QueryCase {
  const char* name;
  const char* text;
  bool sent;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// beside the one the fixture already derives from.
class QueryRuleTest : public SearchTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryRuleTest, SearchesOnlyTextsOfThreeUnitsOrMore) {
  const QueryCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  // Drops what was logged while starting, so the count below belongs to this text alone.
  ClearRequests();
  TypeAndSubmit(*Find(kField), c.text);
  Settle();
  const auto sent = Requests("QUERYPLACE");
  EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
  // A failed EXPECT does not stop the test, so sent[0] is read only if there is a request.
  if (!sent.empty()) {
    EXPECT_EQ(FieldOf(sent[0], "QUERY"), c.text);
  }
  EXPECT_EQ(PanelsShown(), c.sent);
}

// Length is counted in UTF-16 units, neither bytes nor characters. "ñá" takes four bytes in UTF-8
// but two units, so it is not sent; the emoji is a surrogate pair, so with "a" it makes three
// units from two characters and is sent.
INSTANTIATE_TEST_SUITE_P(Texts, QueryRuleTest,
                         testing::Values(QueryCase{"two_letters", "pl", false},
                                         QueryCase{"three_letters", "pla", true},
                                         QueryCase{"two_accented_letters", "ñá", false},
                                         QueryCase{"three_accented_letters", "ñáé", true},
                                         QueryCase{"emoji_takes_two_units", "\U0001F600a", true},
                                         QueryCase{"nothing", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, ListsResultsByPackageWithOneChipPerCategory) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  ASSERT_TRUE(Query("pla"));
  EXPECT_EQ(Search().instanciasCategoria.size(), DM().categorias.size());
  // Known places replace those of the reply, and UpdateUI then rebuilds the cards from them, so
  // the expected order does not depend on the backend's data.
  Search().lugares = {MakePlace(1, "Bronze", PAQUETE::BRONCE), MakePlace(2, "Gold", PAQUETE::ORO),
                      MakePlace(3, "None", PAQUETE::NONE), MakePlace(4, "Silver", PAQUETE::PLATA)};
  Search().UpdateUI();
  RunFrames(2);
  // Gold, silver, bronze, whatever the order of the list; place 3 has no package and gets no card.
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 4, 1}));
  EXPECT_FLOAT_EQ(Search().content->rect().size().y, Search().sizeY);
  // Three cards of 440 + 50 make 1470; the place without a card adds no height.
  EXPECT_FLOAT_EQ(Search().sizeY, 3 * (440 + 50));
  EXPECT_FALSE(Search().nofoundTxt->active_self());
}

TEST_F(SearchTest, AChipNarrowsTheResultsToItsCategory) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  ASSERT_TRUE(Query("pla"));
  // The test uses chips 0, 1 and 2, so it must stop here if there are fewer.
  ASSERT_GE(Search().instanciasCategoria.size(), 3u);
  // Converted to text because the filter and the places' category_id hold the id as a string.
  const std::string first = std::to_string(Chip(0).categoria->id);
  const std::string second = std::to_string(Chip(1).categoria->id);
  core::LugarList places = {MakePlace(1, "A", PAQUETE::BRONCE), MakePlace(2, "B", PAQUETE::ORO),
                            MakePlace(3, "C", PAQUETE::PLATA), MakePlace(4, "D", PAQUETE::NONE)};
  // Places 1, 3 and 4 share the first category, but 4 has no package. The first chip must
  // therefore leave silver 3 and then bronze 1.
  places[0]->category_id = first;
  places[1]->category_id = second;
  places[2]->category_id = first;
  places[3]->category_id = first;
  Search().lugares = places;
  Search().UpdateUI();
  RunFrames(2);

  Tap(*Search().instanciasCategoria[0]);
  RunFrames(2);
  EXPECT_EQ(Search().filter, first);
  EXPECT_EQ(CardIds(), (std::vector<int>{3, 1}));
  EXPECT_EQ(Search().selectedQCF.get(), &Chip(0));
  EXPECT_EQ(Chip(0).background->sprite, Chip(0).activesprite);
  EXPECT_EQ(Chip(1).background->sprite, Chip(1).deactivesprite);

  // A category without results: no cards, the message, and the chips stay.
  Tap(*Search().instanciasCategoria[2]);
  // No place was given the third category's id, so this filter matches nothing.
  RunFrames(2);
  EXPECT_TRUE(CardIds().empty());
  EXPECT_TRUE(Search().nofoundTxt->active_self());
  EXPECT_EQ(Search().instanciasCategoria.size(), DM().categorias.size());

  // A new search shows every result again with no chip chosen.
  ASSERT_TRUE(Query("playa"));
  RunFrames(2);
  EXPECT_FALSE(Search().selectedQCF);
  // The number of places in the reply is not fixed here, so the expected count is worked out from
  // the list itself, leaving out those without a package.
  EXPECT_EQ(CardIds().size(), [&] {
    std::size_t n = 0;
    for (auto& l : Search().lugares) n += l->paquete != PAQUETE::NONE;
    return n;
  }());
  for (std::size_t i = 0; i < Search().instanciasCategoria.size(); ++i)
    EXPECT_EQ(Chip(i).background->sprite, Chip(i).deactivesprite) << i;
}

// The field is a plain one: what is typed shows as typed, and confirming closes its keyboard
// for good.
TEST_F(SearchTest, TheFieldShowsItsTextAndItsKeyboardCloses) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  Tap(*Find(kField));
  EXPECT_TRUE(shell->world().input().keyboard_open());
  // Typed through the input and not with TypeAndSubmit, so the field can be looked at before the
  // text is confirmed.
  shell->world().input().TextTyped("tulum");
  RunFrames(1);
  EXPECT_EQ(Field().DisplayText(), "tulum");
  EXPECT_FALSE(shell->world().input().keyboard().secure);
  shell->world().input().KeyPressed(engine::Key::kEnter);
  // Several frames, so that a keyboard opened again on a later one would be noticed.
  RunFrames(5);
  EXPECT_FALSE(shell->world().input().keyboard_open());
  EXPECT_FALSE(Field().focused());
  EXPECT_EQ(Field().DisplayText(), "tulum");
  // Nor is the phone's own keyboard opened again behind the field's back.
  const platform::Keyboard& phone = shell->phone().device.keyboard;
  EXPECT_FALSE(phone.is_open());
  // Goes through the openings so far, since a secure keyboard that was opened and closed again
  // would not show in is_open().
  for (const auto& opening : phone.openings()) EXPECT_FALSE(opening.secure);
}

TEST_F(SearchTest, CloseControlFollowsTheTextAndClearsTheSearch) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  // Before any text is typed the control must be hidden; this is the state that closing has to
  // bring back.
  RunFrames(2);
  EXPECT_FALSE(Search().closeBtn->active_self());
  ASSERT_TRUE(Query("pla"));
  EXPECT_TRUE(Search().closeBtn->active_self());
  EXPECT_TRUE(PanelsShown());
  Tap(*Search().closeBtn);
  RunFrames(2);
  EXPECT_EQ(Field().text(), "");
  EXPECT_FALSE(PanelsShown());
  EXPECT_FALSE(Search().closeBtn->active_self());
}

TEST_F(SearchTest, ATabOrAShowingClosesTheSearchButKeepsItsResults) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  ASSERT_TRUE(Query("pla"));
  // Taken before leaving the home, to compare after the return: closing by a tab hides the panels
  // and empties the field but leaves the cards in place.
  const std::size_t cards = Search().instancias.size();
  Tap(*Find("Canvas/TabBar/Tabs/Favs"));
  EXPECT_FALSE(PanelsShown());
  EXPECT_EQ(Field().text(), "");
  ASSERT_TRUE(RunUntil([&] { return Shown("Favoritos"); }));
  Tap(*Find("Canvas/TabBar/Tabs/Home"));
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  EXPECT_FALSE(PanelsShown());
  EXPECT_EQ(Search().instancias.size(), cards);
}

}  // namespace
}  // namespace screens_test
