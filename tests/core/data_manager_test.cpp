/*
 * Checks the state a newly built DataManager starts in, and that it shares its records by pointer.
 * The first tests build a const store and read it untouched: flags false, lists empty, texts and
 * numbers at their markers, record pointers non-null and pointing at fresh records. The later
 * tests then write through those pointers, to show which records are separate and which are one
 * object seen from two places.
 */
#include "core/data_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace core {
namespace {

// Pairs a flag with its printable name, because a pointer to member carries no name that a failure
// message could show.
struct FlagMember {
  const char* name;
  bool DataManager::*member;
};

TEST(DataManager, FlagsStartFalse) {
  const FlagMember flags[] = {
      {"needUpdateCategories", &DataManager::needUpdateCategories},
      {"needUpdateCategoriesInfoTourist", &DataManager::needUpdateCategoriesInfoTourist},
      {"needUpdateSubategories", &DataManager::needUpdateSubategories},
      {"needUpdateSliders", &DataManager::needUpdateSliders},
      {"needUpdateCarrusel", &DataManager::needUpdateCarrusel},
      {"needUpdateFavoritos", &DataManager::needUpdateFavoritos},
      {"needUpdatePromos", &DataManager::needUpdatePromos},
      {"returnToLogin", &DataManager::returnToLogin},
      {"commingFromHome", &DataManager::commingFromHome},
      {"commingFromSub", &DataManager::commingFromSub},
      {"commingFromQuery", &DataManager::commingFromQuery},
  };
  const DataManager dm;
  for (const auto& f : flags) {
    SCOPED_TRACE(f.name);
    // The dot binds tighter than .*, so f.member is fetched first and then applied to dm. EXPECT
    // rather than ASSERT lets the loop go on and report the remaining flags as well.
    EXPECT_FALSE(dm.*f.member);
  }
}

TEST(DataManager, ValuesAndListsStartAtTheirMarkers) {
  const DataManager dm;
  EXPECT_EQ(dm.currentMenu, "");
  // This marker is "NO ONE", while the records below use "NONE"; code that compares against one
  // will not match the other.
  EXPECT_EQ(dm.ciudadActual, "NO ONE");
  EXPECT_EQ(dm.selectedLatitud, 0);
  EXPECT_EQ(dm.selectedLongitud, 0);
  EXPECT_TRUE(dm.mapas.empty());
  EXPECT_TRUE(dm.promos.empty());
  EXPECT_TRUE(dm.allEstados.empty());
  EXPECT_TRUE(dm.categorias.empty());
  EXPECT_TRUE(dm.infoTouristCategorias.empty());
  EXPECT_TRUE(dm.subcategorias.empty());
  EXPECT_TRUE(dm.Lugares.empty());
  EXPECT_TRUE(dm.infotouristLugares.empty());
  EXPECT_TRUE(dm.LugaresFavoritos.empty());
}

// Requests send these before any sign-in or destination choice.
TEST(DataManager, RecordMembersHoldFreshRecords) {
  const DataManager dm;
  // ASSERT stops the test at a null pointer, so the dereference on the next line cannot crash the
  // whole run.
  ASSERT_NE(dm.user, nullptr);
  EXPECT_EQ(dm.user->id, -1);
  ASSERT_NE(dm.selectedEstado, nullptr);
  EXPECT_EQ(dm.selectedEstado->id, -1);
  EXPECT_EQ(dm.selectedEstado->name, "NONE");
  ASSERT_NE(dm.selectedLugar, nullptr);
  EXPECT_EQ(dm.selectedLugar->name, "NONE");
  EXPECT_EQ(dm.selectedLugar->cost, -1);
  ASSERT_NE(dm.reservacion, nullptr);
  EXPECT_EQ(dm.reservacion->place, nullptr);
  ASSERT_NE(dm.currentCarrusel, nullptr);
  EXPECT_EQ(dm.currentCarrusel->url_video, "");
  ASSERT_NE(dm.currentPublicidad, nullptr);
  EXPECT_FALSE(dm.currentPublicidad->updated);
  ASSERT_NE(dm.selectedMapa, nullptr);
  EXPECT_EQ(dm.selectedMapa->id, "NONE");
  ASSERT_NE(dm.selectedPromo, nullptr);
  EXPECT_EQ(dm.selectedPromo->id, -1);
  ASSERT_NE(dm.selectedSubcategoria, nullptr);
  EXPECT_EQ(dm.selectedSubcategoria->id, -1);

  // The two category selections are separate records: clearing one in place leaves the other.
  ASSERT_NE(dm.selectedCategoria, nullptr);
  ASSERT_NE(dm.infoTorusitSelectedCategory, nullptr);
  EXPECT_NE(dm.selectedCategoria, dm.infoTorusitSelectedCategory);
  // The store is const, but that does not extend to the record behind the pointer, so this write
  // compiles. With one shared record, the next check would read 7 instead of -1.
  dm.infoTorusitSelectedCategory->id = 7;
  EXPECT_EQ(dm.selectedCategoria->id, -1);
}

TEST(DataManager, EachStoreHasItsOwnRecords) {
  const DataManager a;
  const DataManager b;
  // These compare addresses, not contents: two fresh users hold equal values but must be different
  // objects, or a change in one store would show in the other.
  EXPECT_NE(a.user, b.user);
  EXPECT_NE(a.selectedLugar, b.selectedLugar);
  EXPECT_NE(a.reservacion, b.reservacion);
}

TEST(DataManager, SelectionIsTheListedRecord) {
  DataManager dm;
  dm.infoTouristCategorias.push_back(std::make_shared<Categoria>());
  dm.infoTouristCategorias[0]->id = 12;
  // Copies the pointer, not the record, so the list entry and the selection are one Categoria.
  // Resetting the selection's id therefore also turns the listed 12 into -1.
  dm.infoTorusitSelectedCategory = dm.infoTouristCategorias[0];
  dm.infoTorusitSelectedCategory->id = -1;  // as the categories screen does when hidden
  EXPECT_EQ(dm.infoTouristCategorias[0]->id, -1);
}

}  // namespace
}  // namespace core
