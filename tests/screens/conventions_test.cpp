/*
 * Checks the helpers that screens share for moving between each other and for building lists.
 * Opening a place stores it as the selected one and sends an event chosen by its kind; going back
 * sends an event chosen by the origin flags in the data model. Sent events are read through
 * TakeLog, which also empties the log, so each check sees only what came after the previous one.
 * The list tests rebuild entries from a hidden template and run a frame where old entries have to
 * be gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/widgets/rect_transform.hpp"
#include "screens/shell/navigation.hpp"
#include "tests/screens/services_fixture.hpp"

namespace screens_test {
namespace {

using screens::event::kBackToHome;
using screens::event::kBackToQuery;
using screens::event::kBackToSubcategory;

struct PlaceCase {
  const char* name;
  bool isTour;
  bool isRestaurant;
  const char* event;
};

class OpenPlaceTest : public ServicesTest {};

TEST_F(OpenPlaceTest, TourThenRestaurantThenNeither) {
  // The third row sets both flags to pin down the order: a tour that is also a restaurant opens as
  // a tour.
  const PlaceCase cases[] = {
      {"tour", true, false, "GoToDetallesTour"},
      {"restaurant", false, true, "SelectBusiness"},
      {"tour and restaurant", true, true, "GoToDetallesTour"},
      {"neither", false, false, "GoToDetallesBasic"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto lugar = std::make_shared<core::Lugar>();
    lugar->isTour = c.isTour;
    lugar->isRestaurant = c.isRestaurant;
    EXPECT_EQ(screens::PlaceEvent(*lugar), c.event);
    screens::OpenPlace(lugar);
    EXPECT_EQ(dm->selectedLugar, lugar);  // the very record, not a copy
    EXPECT_EQ(TakeLog(), std::vector<std::string>{c.event});
  }
}

TEST_F(OpenPlaceTest, NoPlaceChangesNothing) {
  // Kept to show that a null place neither clears the earlier selection nor sends an event.
  core::LugarRef before = dm->selectedLugar;
  screens::OpenPlace(nullptr);
  EXPECT_EQ(dm->selectedLugar, before);
  EXPECT_TRUE(TakeLog().empty());
}

struct BackCase {
  const char* name;
  bool home, sub, query;
  std::string_view event;  // empty: none
};

// Stands for a detail screen's controller.
class ScreenProbe : public engine::Component {
 public:
  PASEO_COMPONENT(ScreenProbe)
};

class DetailBackTest : public ServicesTest {};

TEST_F(DetailBackTest, ChoosesByTheOriginFlagsHomeFirst) {
  // Rows with several flags fix the order home, subcategory, query: with subcategory and query
  // both set, the subcategory wins.
  const BackCase cases[] = {
      {"none set", false, false, false, {}},
      {"home", true, false, false, kBackToHome},
      {"subcategory", false, true, false, kBackToSubcategory},
      {"query", false, false, true, kBackToQuery},
      {"home and subcategory", true, true, false, kBackToHome},
      {"subcategory and query", false, true, true, kBackToSubcategory},
      {"all three", true, true, true, kBackToHome},
  };
  engine::SceneObject& screen = t.world.CreateObject("DetallesNegocio");
  auto& controller = screen.AddComponent<ScreenProbe>();
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    dm->commingFromHome = c.home;
    dm->commingFromSub = c.sub;
    dm->commingFromQuery = c.query;
    EXPECT_EQ(screens::DetailBackEvent(*dm), c.event);
    screens::SendDetailBack(controller);
    // An empty event name means that nothing is sent, so the log must be empty rather than hold an
    // empty string.
    EXPECT_EQ(TakeLog(), c.event.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{std::string(c.event)});
  }
}

TEST_F(DetailBackTest, AnInactiveScreenIgnoresItsBack) {
  engine::SceneObject& parent = t.world.CreateObject("Canvas");
  engine::SceneObject& screen = t.world.CreateObject("DetallesTour", &parent);
  auto& controller = screen.AddComponent<ScreenProbe>();
  dm->commingFromHome = true;
  screen.SetActive(false);
  screens::SendDetailBack(controller);
  screen.SetActive(true);
  parent.SetActive(false);  // hidden with its parent: not on display either
  screens::SendDetailBack(controller);
  EXPECT_TRUE(TakeLog().empty());
  parent.SetActive(true);
  // The same controller sends its event once it is visible again, so the silence before came from
  // being hidden and not from a broken setup.
  screens::SendDetailBack(controller);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"BackToHome"});
}

// An entry's filler: keeps its record and notes what it saw when it was created.
class NameFiller : public engine::Component {
 public:
  std::string record;
  std::string seen_at_creation;
  PASEO_COMPONENT(NameFiller)

 protected:
  // Copies the record as it stands at creation, so a test can tell whether the entry was filled
  // before its OnCreate ran.
  void OnCreate() override { seen_at_creation = record; }
};

class RebuildListTest : public ServicesTest {
 protected:
  RebuildListTest() {
    container = &t.world.CreateObject("List");
    entryTemplate = &t.world.CreateObject("Entry");
    entryTemplate->AddComponent<NameFiller>();
    // A scale other than 1 makes the unit-scale check meaningful: an entry that just kept the
    // template's scale would fail it.
    entryTemplate->rect().localScale = {2, 2, 1};
    entryTemplate->SetActive(false);  // templates wait hidden in their layout
  }
  void Rebuild(const std::vector<std::string>& records) {
    screens::RebuildList(entries, *entryTemplate, *container, records,
                         [](engine::SceneObject& entry, const std::string& record) {
                           entry.GetComponent<NameFiller>()->record = record;
                         });
  }
  engine::SceneObject* container = nullptr;
  engine::SceneObject* entryTemplate = nullptr;
  screens::EntryList entries;
};

TEST_F(RebuildListTest, OneShownEntryPerRecordInOrderAtUnitScale) {
  Rebuild({"Tulum", "Cozumel", "Bacalar"});
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_EQ(container->child_count(), 3u);
  const char* names[] = {"Tulum", "Cozumel", "Bacalar"};
  for (std::size_t i = 0; i < 3; ++i) {
    engine::SceneObject& entry = container->child(i);
    // The kept list and the container's children must be the same objects in the same order, since
    // callers pair entries with records by index.
    EXPECT_EQ(entries[i].get(), &entry);
    EXPECT_TRUE(entry.active_self());
    EXPECT_EQ(entry.rect().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(entry.GetComponent<NameFiller>()->record, names[i]);
    // Fails if an entry is created first and filled afterwards, when OnCreate would have seen an
    // empty record.
    EXPECT_EQ(entry.GetComponent<NameFiller>()->seen_at_creation, names[i]);
  }
  EXPECT_FALSE(entryTemplate->active_self());
}

TEST_F(RebuildListTest, ARebuildReplacesTheWholeList) {
  Rebuild({"Tulum", "Cozumel", "Bacalar"});
  // The reference turns false once its object is destroyed, which is how the test sees the old
  // entry go.
  engine::Ref<engine::SceneObject> old = entries[0];
  Rebuild({"Holbox"});
  // The kept list is already exact here, while the container's child count is checked only after a
  // frame has run.
  ASSERT_EQ(entries.size(), 1u);
  t.world.Frame(0.02);  // destruction happens at the end of the frame
  EXPECT_FALSE(old);
  ASSERT_EQ(container->child_count(), 1u);
  EXPECT_EQ(container->child(0).GetComponent<NameFiller>()->record, "Holbox");
  // An empty record list is valid and clears both the kept entries and the container.
  Rebuild({});
  t.world.Frame(0.02);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(container->child_count(), 0u);
}

}  // namespace
}  // namespace screens_test
