// The destination home through its layout: the category tiles and where each leads.

#include <algorithm>

#include "screens/catalogue/category_filler.hpp"
#include "screens/shell/menu_controller.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

class HomeTest : public DirectoryTest {};

TEST_F(HomeTest, ShowsOneTilePerCategoryByPriority) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  auto* home = Find("Canvas/MenuPrincipal")->GetComponent<screens::MenuController>();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->categoryInstances.size(), DM().categorias.size());
  int last = -1000;
  for (auto& tile : home->categoryInstances) {
    auto* filler = tile->GetComponent<screens::CategoryFiller>();
    ASSERT_TRUE(filler && filler->categoria);
    EXPECT_LE(last, filler->categoria->priority);
    last = filler->categoria->priority;
    EXPECT_EQ(filler->nameTxt->text, filler->categoria->name.str());
  }
}

}  // namespace
}  // namespace screens_test
