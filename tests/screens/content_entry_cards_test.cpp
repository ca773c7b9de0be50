// The call, web and map-link buttons of a tourist-information entry card: the address each
// opens in the system's handler, and the buttons hidden for what the entry lacks.

#include <string>

#include "tests/screens/content_info_fixture.hpp"

namespace screens_test {
namespace {

// One button of one card: the entry's three texts and the address a tap must open. `category`
// comes last with a default, so a case names it only when the category's id matters, as the final
// one does with 8.
struct CardCase {
  const char* name;
  const char* button;  // on the entry card
  core::OptionalText webpage, maps_url, telefono1;
  const char* opened;  // nullptr: the button is hidden
  int category = 950001;
};

class EntryCardTest : public InfoTest, public testing::WithParamInterface<CardCase> {};

// Builds a category holding a single entry, selects it and looks at the one card the list makes. A
// hidden button ends the test early, since there is nothing to tap.
TEST_P(EntryCardTest, OpensTheEntrysAddresses) {
  const CardCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(OpenCategories());
  ASSERT_TRUE(EntriesArrived());
  auto category = std::make_shared<core::Categoria>();
  category->id = c.category;
  category->name = "Prueba";
  core::LugarRef entry = NewPlace(950002, "Oficina de turismo");
  entry->webpage = c.webpage;
  entry->maps_url = c.maps_url;
  entry->telefono1 = c.telefono1;
  category->lugares = {entry};
  // The category must be in the list and selected before "SelectCategory" goes out, so that the
  // screen finds this one when it handles the message.
  DM().infoTouristCategorias.push_back(category);
  DM().infoTorusitSelectedCategory = category;
  Send("SelectCategory");
  RunFrames(2);
  // Exactly one card: `front()` below is then surely the made entry's.
  ASSERT_EQ(List().instancias.size(), 1u);
  engine::SceneObject* button = List().instancias.front()->Find(c.button);
  ASSERT_NE(button, nullptr);
  if (!c.opened) {
    EXPECT_FALSE(button->active_self());
    return;
  }
  ASSERT_TRUE(button->active_self());
  // Counting first proves the tap opened one address, not that a matching one was already there.
  const std::size_t before = Opened().size();
  Tap(*button);
  ASSERT_EQ(Opened().size(), before + 1);
  EXPECT_EQ(Opened().back(), c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, EntryCardTest,
    testing::Values(CardCase{"WebWithoutScheme", "Website", "turismo.example.mx", "", "",
                             "https://turismo.example.mx"},
                    CardCase{"WebWithPlainScheme", "Website", "http://turismo.example.mx", "", "",
                             "http://turismo.example.mx"},
                    CardCase{"WebWithSecureScheme", "Website", "https://turismo.example.mx/a", "",
                             "", "https://turismo.example.mx/a"},
                    CardCase{"WebNotSet", "Website", "NONE", "", "", nullptr},
                    CardCase{"MapLink", "Maps", "", "maps.example/?q=oficina", "",
                             "https://maps.example/?q=oficina"},
                    CardCase{"NoMapLink", "Maps", "", "", "", nullptr},
                    CardCase{"AbsentMapLink", "Maps", "", std::nullopt, "", nullptr},
                    CardCase{"Call", "Call", "", "", "998 555 0101", "tel://9985550101"},
                    CardCase{"NoPhone", "Call", "", "", "NONE", nullptr},
                    // The backend's categories 1 and 8 take no calls.
                    CardCase{"CategoryWithoutCalls", "Call", "", "", "998 555 0101", nullptr, 8}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace screens_test
