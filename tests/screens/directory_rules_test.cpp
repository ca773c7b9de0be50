// The directory's rules that need no screen: tile order, cards due, the starting destination
// and the sizes the home and the strips take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/place_cards.hpp"
#include "screens/catalogue/priority_order.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"
#include "screens/shell/menu_controller.hpp"

namespace screens {
namespace {

struct OrderCase {
  const char* name;
  std::vector<int> priorities;  // of records "0", "1", ... in list order
  std::vector<std::string> order;
};

class PriorityOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PriorityOrderTest, OrdersByPriorityKeepingTiesAndEveryRecord) {
  core::SubcategoriaList records;
  for (std::size_t i = 0; i < GetParam().priorities.size(); ++i) {
    records.push_back(std::make_shared<core::Subcategoria>());
    records.back()->priority = GetParam().priorities[i];
    // The index serves as the name, so records of equal priority can be told apart and a swapped
    // tie or a lost record shows in the result.
    records.back()->name = std::to_string(i);
  }
  std::vector<std::string> order;
  for (auto& r : OrderByPriority(records)) order.push_back(r->name.str());
  EXPECT_EQ(order, GetParam().order);
}

// Priorities only rank the records: in "ascending", record 1 has priority 1, record 2 has 2 and
// record 0 has 3, hence 1, 2, 0. Gaps, zero and negative values are legal, so -3 comes before 0
// and 0 before 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, PriorityOrderTest,
    testing::Values(OrderCase{"ascending", {3, 1, 2}, {"1", "2", "0"}},
                    OrderCase{"ties_keep_list_order", {2, 1, 2}, {"1", "0", "2"}},
                    OrderCase{"two_firsts", {1, 1}, {"0", "1"}},
                    OrderCase{"gap_and_large", {1, 5}, {"0", "1"}},
                    OrderCase{"zero_and_negative", {2, 0, -3}, {"2", "1", "0"}},
                    OrderCase{"none", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tick compares the cards it has with CardCount; it must be exactly what a rebuild makes.
TEST(CardCount, IsTheNumberOfCardsARebuildMakes) {
  using core::PAQUETE;
  // From no place at all to repeated packages with NONE between them, so places of that kind are
  // counted at the start, in the middle and at the end of a list.
  const std::vector<std::vector<PAQUETE>> lists = {
      {},
      {PAQUETE::NONE},
      {PAQUETE::ORO, PAQUETE::NONE, PAQUETE::PLATA},
      {PAQUETE::BRONCE, PAQUETE::BRONCE, PAQUETE::NONE, PAQUETE::ORO, PAQUETE::NONE}};
  for (const auto& packages : lists) {
    core::LugarList places;
    for (PAQUETE p : packages) {
      places.push_back(std::make_shared<core::Lugar>());
      places.back()->paquete = p;
    }
    for (bool grouped : {true, false}) {
      std::size_t made = 0;
      // The callback ignores the place and the kind, since the number of calls is all that is
      // compared.
      ForEachCard(places, grouped, [&](const core::LugarRef&, CardKind) { ++made; });
      // The two functions are held against each other and not against a written number, so a
      // change in which cards ForEachCard makes must be matched in CardCount.
      EXPECT_EQ(CardCount(places, grouped), made)
          << packages.size() << " places, grouped " << grouped;
    }
  }
}

struct EstadoCase {
  const char* name;
  std::vector<std::string> names;
  const char* city;
  int chosen;  // index into names; -1: none
};

class StartingEstadoTest : public testing::TestWithParam<EstadoCase> {};

TEST_P(StartingEstadoTest, TakesTheLastDestinationNamedLikeTheCityElseTheFirst) {
  core::EstadoList estados;
  for (const std::string& n : GetParam().names) {
    estados.push_back(std::make_shared<core::Estado>());
    estados.back()->name = n;
  }
  core::EstadoRef chosen = StartingEstado(estados, GetParam().city);
  // The negative case is split off first: -1 cast to size_t would be a huge index, and at() would
  // throw.
  if (GetParam().chosen < 0)
    EXPECT_FALSE(chosen);
  else
    EXPECT_EQ(chosen, estados.at(static_cast<std::size_t>(GetParam().chosen)));
}

// Two records are called TULUM in "last_of_equal_names", and index 2 is expected, not 0. In
// "exact_case", "Bacalar" is no match for "BACALAR", so the choice falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Cities, StartingEstadoTest,
    testing::Values(EstadoCase{"no_match_takes_the_first", {"TULUM", "BACALAR"}, "NO ONE", 0},
                    EstadoCase{"match", {"TULUM", "BACALAR"}, "BACALAR", 1},
                    EstadoCase{"last_of_equal_names", {"TULUM", "COZUMEL", "TULUM"}, "TULUM", 2},
                    EstadoCase{"exact_case", {"TULUM", "Bacalar"}, "BACALAR", 0},
                    EstadoCase{"none_known", {}, "TULUM", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileRowsHeight, TakesThreeTilesARowEachARowAndAQuarterHigh) {
  EXPECT_FLOAT_EQ(TileRowsHeight(0, 351), 0);
  EXPECT_FLOAT_EQ(TileRowsHeight(3, 351), 351 * 1.25f);
  // A started row counts in full: four tiles need two rows of 351 * 1.25 = 438.75, so 877.5.
  EXPECT_FLOAT_EQ(TileRowsHeight(4, 351), 2 * 351 * 1.25f);
}

TEST(StripSize, SpansTheScreenInALayout1920High) {
  EXPECT_EQ(StripSize({1080, 1920}), (engine::Vec2{1080, 600}));
  EXPECT_EQ(StripSize({360, 640}), (engine::Vec2{1080, 600}));
  // The height is scaled to 1920, so the width becomes 1080 * 1920 / 2340 = 886.15. By the same
  // rule 360 x 640 is scaled by 3 and gives 1080 again.
  EXPECT_NEAR(StripSize({1080, 2340}).x, 886.15f, 0.01f);
}

}  // namespace
}  // namespace screens
