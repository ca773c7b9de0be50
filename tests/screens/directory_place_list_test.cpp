// The place list through its layout: cards grouped by package, what a card shows, which cards
// open their place, the back control, and a list that is left alone while nothing arrives.

#include <functional>

#include "app/overlays.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/clipboard.hpp"
#include "platform/device.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/detalles_categoria_controller.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/content/card_buttons.hpp"
#include "screens/shell/menu_controller.hpp"
#include "tests/screens/directory_fixture.hpp"
#include "tests/screens/recycled_cards.hpp"

namespace screens_test {
namespace {

using core::PAQUETE;

class PlaceListTest : public DirectoryTest {
 protected:
  // Opens the place list of the first category that has neither subcategories nor maps;
  // `prepare` runs before its first cards are made.
  bool OpenPlaceList(const std::function<void()>& prepare = {}) {
    if (!StartApp() || !EnterHome()) return false;
    RunFrames(2);
    // Runs with the home loaded but before the tap, so templates changed here are the ones the
    // first cards are made from.
    if (prepare) prepare();
    auto& home = *Find("Canvas/MenuPrincipal")->GetComponent<screens::MenuController>();
    // Goes by the order of the tiles, and opens the list by a real tap instead of sending the
    // event.
    for (auto& tile : home.categoryInstances) {
      const auto& c = *tile->GetComponent<screens::CategoryFiller>()->categoria;
      if (c.is_map || c.has_subcategories) continue;
      Tap(*tile);
      if (!RunUntil([&] { return Shown("DetallesCategoria"); })) return false;
      if (!RunUntil([&] { return !Requests("GETPLACESBYCATEGORY").empty(); })) return false;
      // Lets the reply come in. Arriving later, it would replace the places a test puts in with
      // Show.
      Settle();
      return true;
    }
    return false;
  }
  screens::DetallesCategoriaController& List() const {
    return *Find("Canvas/DetallesCategoria")->GetComponent<screens::DetallesCategoriaController>();
  }
  // Shows `places` as if a reply had brought them.
  void Show(core::LugarList places) {
    // The places go straight into the controller with no request, and UpdateUI draws them as they
    // stand. Store values that affect the drawing, such as the selected subcategory, must be set
    // before this.
    List().lugares = std::move(places);
    List().UpdateUI();
    RunFrames(2);
  }
  // Each card laid out as its place's id and its template's name, in order.
  std::vector<std::pair<int, std::string>> Cards() const {
    std::vector<std::pair<int, std::string>> cards;
    // Reads the slots of the list, not the card objects, so cards outside the view are counted
    // too. Slot i belongs to places()[i].
    const screens::PlaceCards& laid = List().cards();
    for (std::size_t i = 0; i < laid.size(); ++i)
      cards.emplace_back(laid.places()[i]->id, laid.list().slots()[i].entry_template->name());
    return cards;
  }
};

// An id of 0 lists every place on a bronze card in reply order. The other ids used here group by
// package and leave out places without one.
struct GroupCase {
  const char* name;
  int subcategory_id;             // of the store's selected subcategory
  std::vector<PAQUETE> packages;  // of places 1, 2, ... in reply order
  std::vector<std::pair<int, std::string>> cards;
};

class GroupingTest : public PlaceListTest, public testing::WithParamInterface<GroupCase> {};

TEST_P(GroupingTest, ListsCardsByPackage) {
  const GroupCase& c = GetParam();
  ASSERT_TRUE(OpenPlaceList());
  // A new object is stored, so the id chosen for the case does not change a subcategory others may
  // share.
  DM().selectedSubcategoria = std::make_shared<core::Subcategoria>();
  DM().selectedSubcategoria->id = c.subcategory_id;
  core::LugarList places;
  for (std::size_t i = 0; i < c.packages.size(); ++i)
    places.push_back(MakePlace(static_cast<int>(i) + 1, "Place", c.packages[i]));
  Show(places);
  EXPECT_EQ(Cards(), c.cards);
  // Stacked from the top: each card sits below the ones before it, 50 apart; the cards in view
  // stand where their places' slots are.
  const screens::RecycledList& laid = List().cards().list();
  // Adds up where each card should start. For cards 300 and 200 high the starts are 0 and 350, and
  // y ends at 600, because the gap of 50 is counted after the last card as well.
  float y = 0;
  for (const auto& slot : laid.slots()) {
    EXPECT_FLOAT_EQ(slot.start, y) << slot.entry_template->name();
    y += slot.entry_template->GetComponent<screens::PlaceFiller>()->sizeY + 50;
  }
  // Only the cards in view exist as objects. Object i stands for slot first() + i, so the two
  // lists line up only with that offset.
  for (std::size_t i = 0; i < List().instancias.size(); ++i) {
    const engine::SceneObject& card = *List().instancias[i];
    EXPECT_EQ(card.name(), laid.slots()[laid.first() + i].entry_template->name());
    // Slots measure downwards from the top while positions grow upwards, hence the minus sign.
    EXPECT_FLOAT_EQ(card.rect().anchoredPosition.y, -laid.slots()[laid.first() + i].start);
  }
  // The list and its parent take exactly the stacked height, and the content is 1900 higher. With
  // no cards, y stays 0 and the content is 1900.
  EXPECT_FLOAT_EQ(List().sizeY, y);
  EXPECT_FLOAT_EQ(List().parent->rect().size().y, y);
  EXPECT_FLOAT_EQ(List().content->rect().size().y, y + 1900);
}

// As places 1 to 6 these group into gold 1 and 5, silver 3 and 6, and bronze 4. Place 2 has no
// package and drops out unless the subcategory id is 0.
const std::vector<PAQUETE> kMixed = {PAQUETE::ORO,    PAQUETE::NONE, PAQUETE::PLATA,
                                     PAQUETE::BRONCE, PAQUETE::ORO,  PAQUETE::PLATA};

INSTANTIATE_TEST_SUITE_P(
    Packages, GroupingTest,
    testing::Values(GroupCase{"grouped_gold_silver_bronze",
                              -1,
                              kMixed,
                              {{1, "GoldCard"},
                               {5, "GoldCard"},
                               {3, "SilverCard"},
                               {6, "SilverCard"},
                               {4, "BronzeCard"}}},
                    GroupCase{"subcategory_zero_lists_all_as_bronze",
                              0,
                              kMixed,
                              {{1, "BronzeCard"},
                               {2, "BronzeCard"},
                               {3, "BronzeCard"},
                               {4, "BronzeCard"},
                               {5, "BronzeCard"},
                               {6, "BronzeCard"}}},
                    GroupCase{"grouped_hides_places_without_package",
                              12,
                              {PAQUETE::ORO, PAQUETE::NONE, PAQUETE::PLATA},
                              {{1, "GoldCard"}, {3, "SilverCard"}}},
                    GroupCase{
                        "only_places_without_package", 12, {PAQUETE::NONE, PAQUETE::NONE}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Grouping gives fewer cards than places; the list must still not be rebuilt on every tick.
TEST_F(PlaceListTest, LeavesAGroupedListWithoutPackagesAloneWhileNothingArrives) {
  ASSERT_TRUE(OpenPlaceList());
  Show({MakePlace(1, "A", PAQUETE::ORO), MakePlace(2, "B", PAQUETE::NONE),
        MakePlace(3, "C", PAQUETE::BRONCE)});
  // The references are kept to compare identity: a rebuilt list could show the same two places on
  // new objects.
  const std::vector<engine::Ref<engine::SceneObject>> before = List().instancias;
  ASSERT_EQ(before.size(), 2u);
  // Three places and two cards differ on each of these ticks, so a rebuild triggered by comparing
  // those two counts would show up here.
  RunSeconds(1.5);  // many fixed ticks
  ASSERT_EQ(List().instancias.size(), 2u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    // A reference turns false once its object is destroyed.
    EXPECT_TRUE(before[i]) << "card " << i << " was destroyed";
    EXPECT_EQ(before[i], List().instancias[i]);
  }
}

// A list changed without a reply (fewer or more cards due) is redrawn by the next tick.
TEST_F(PlaceListTest, RebuildsOnTheNextTickWhenTheCardsDueChange) {
  ASSERT_TRUE(OpenPlaceList());
  Show({MakePlace(1, "A", PAQUETE::ORO), MakePlace(2, "B", PAQUETE::NONE)});
  // Changes the list behind the controller's back, without UpdateUI. One card is due before and
  // two after, since place 2 is hidden by grouping in both states.
  List().lugares.push_back(MakePlace(3, "C", PAQUETE::PLATA));
  RunFrames(3);
  EXPECT_EQ(Cards(),
            (std::vector<std::pair<int, std::string>>{{1, "GoldCard"}, {3, "SilverCard"}}));
}

struct OpenCase {
  const char* name;
  PAQUETE paquete;
  bool isTour;
  bool isRestaurant;
  // Empty when the card must not open its place.
  std::vector<std::string> events;
};

class CardOpenTest : public PlaceListTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(CardOpenTest, OnlyGoldCardsOpenTheirPlaceByItsType) {
  const OpenCase& c = GetParam();
  ASSERT_TRUE(OpenPlaceList());
  core::LugarRef place = MakePlace(7, "Chosen", c.paquete);
  place->isTour = c.isTour;
  place->isRestaurant = c.isRestaurant;
  const core::LugarRef before = DM().selectedLugar;
  // The card, its picture and its name open the same details, with the same event.
  for (const char* part : {"", "Banner", "Name"}) {
    SCOPED_TRACE(*part ? part : "card");
    Settle(0.5);  // the list asks again when shown again: the chosen place goes in after it
    Show({place});
    ASSERT_EQ(List().instancias.size(), 1u);
    engine::SceneObject& card = *List().instancias[0];
    engine::SceneObject* target = &card;
    for (std::size_t i = 0; *part && i < card.child_count(); ++i)
      if (card.child(i).name() == part) target = &card.child(i);
    if (*part && target == &card) continue;  // a card kind without a picture
    ASSERT_TRUE(Shown("DetallesCategoria"));
    DM().selectedLugar = before;
    TakeEvents();
    Tap(*target);
    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_EQ(DM().selectedLugar, c.events.empty() ? before : place);
    if (!c.events.empty()) {
      ASSERT_TRUE(Send("Back"));
      RunFrames(2);
    }
  }
}

// A tour comes before a restaurant when both flags are set, and a place with neither opens the
// basic details. The silver and bronze places carry a type as well, so only their package keeps
// them closed.
INSTANTIATE_TEST_SUITE_P(
    Types, CardOpenTest,
    testing::Values(OpenCase{"gold_tour", PAQUETE::ORO, true, false, {"GoToDetallesTour"}},
                    OpenCase{
                        "gold_tour_and_restaurant", PAQUETE::ORO, true, true, {"GoToDetallesTour"}},
                    OpenCase{"gold_restaurant", PAQUETE::ORO, false, true, {"SelectBusiness"}},
                    OpenCase{"gold_neither", PAQUETE::ORO, false, false, {"GoToDetallesBasic"}},
                    OpenCase{"silver", PAQUETE::PLATA, false, true, {}},
                    OpenCase{"bronze", PAQUETE::BRONCE, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* name;
  // Applied to a fresh place before it is drawn; fields it does not touch keep their initial
  // values.
  std::function<void(core::Lugar&)> set;
  const char* nombre;
  const char* telefonos;
  const char* direccion;
};

class CardTextTest : public PlaceListTest, public testing::WithParamInterface<TextCase> {};

// The card's layout texts are "layout phone" and "layout address" here, to tell them apart.
TEST_P(CardTextTest, DrawsThePlaceOverTheLayoutTexts) {
  const TextCase& c = GetParam();
  ASSERT_TRUE(OpenPlaceList([&] {
    // A bronze place lands on this template whether or not the list is grouped, so the texts set
    // here reach the card.
    const std::string card = "Canvas/DetallesCategoria/Templates/BronzeCard";
    Find(card + "/Phones")->GetComponent<engine::Text>()->text = "layout phone";
    Find(card + "/Address")->GetComponent<engine::Text>()->text = "layout address";
  }));
  core::LugarRef place = MakePlace(1, "Casa Azul", PAQUETE::BRONCE);
  c.set(*place);
  Show({place});
  auto& filler = *List().instancias.at(0)->GetComponent<screens::PlaceFiller>();
  EXPECT_EQ(filler.nombre->text, c.nombre);
  EXPECT_EQ(filler.telefonos->text, c.telefonos);
  EXPECT_EQ(filler.direccion->text, c.direccion);
}

// A cost of 0 or more adds four spaces and that many dollar signs, so 3 gives "$$$", 0 leaves just
// the spaces, and -1 adds nothing. Two phones are joined with " / ", and one stands alone. Empty
// phones keep the layout's text, but an absent address clears it.
INSTANTIATE_TEST_SUITE_P(
    Fields, CardTextTest,
    testing::Values(TextCase{"cost_three", [](core::Lugar& l) { l.cost = 3; }, "Casa Azul    $$$",
                             "layout phone", "layout address"},
                    TextCase{"cost_zero", [](core::Lugar& l) { l.cost = 0; }, "Casa Azul    ",
                             "layout phone", "layout address"},
                    TextCase{"cost_unknown", [](core::Lugar& l) { l.cost = -1; }, "Casa Azul",
                             "layout phone", "layout address"},
                    TextCase{"two_phones",
                             [](core::Lugar& l) {
                               l.telefono1 = "984 111";
                               l.telefono2 = "984 222";
                             },
                             "Casa Azul", "984 111 / 984 222", "layout address"},
                    TextCase{"second_phone_only",
                             [](core::Lugar& l) {
                               l.telefono1 = std::nullopt;
                               l.telefono2 = "984 222";
                             },
                             "Casa Azul", "984 222", "layout address"},
                    TextCase{"empty_phones",
                             [](core::Lugar& l) {
                               l.telefono1 = "";
                               l.telefono2 = "";
                             },
                             "Casa Azul", "layout phone", "layout address"},
                    TextCase{"absent_address_shows_empty",
                             [](core::Lugar& l) { l.direccion = std::nullopt; }, "Casa Azul",
                             "layout phone", ""},
                    TextCase{"address", [](core::Lugar& l) { l.direccion = "Calle 5"; },
                             "Casa Azul", "layout phone", "Calle 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A card whose place has no phone to show draws neither the phone line nor its icon nor its
// call button; one with only the second phone calls that.
TEST_F(PlaceListTest, APlaceWithoutPhonesShowsNoPhoneLineNorIcon) {
  ASSERT_TRUE(OpenPlaceList());
  const struct {
    const char* name;
    core::OptionalText telefono1, telefono2;
    bool shown;
    const char* dials;  // what the call button opens; none: no button
  } cases[] = {
      {"none", "NONE", "NONE", false, nullptr},
      {"absent", std::nullopt, std::nullopt, false, nullptr},
      {"empty", "", "", false, nullptr},
      {"first", "984 111", std::nullopt, true, "tel://984111"},
      {"second", std::nullopt, "984 222", true, "tel://984222"},
      {"second after NONE", "NONE", "984 222", true, "tel://984222"},
      {"both", "984 111", "984 222", true, "tel://984111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::LugarRef place = MakePlace(1, "Casa Azul", PAQUETE::ORO);
    place->telefono1 = c.telefono1;
    place->telefono2 = c.telefono2;
    Show({place});
    auto& filler = *List().instancias.at(0)->GetComponent<screens::PlaceFiller>();
    EXPECT_EQ(filler.telefonos->object().active_self(), c.shown);
    ASSERT_TRUE(filler.CallIcon);
    EXPECT_EQ(filler.CallIcon->active_self(), c.shown);
    auto* call = List().instancias.at(0)->GetComponentInChildren<screens::callBtn>(true);
    ASSERT_TRUE(call && call->btn);
    ASSERT_EQ(call->btn->object().active_in_hierarchy(), c.dials != nullptr);
    if (!c.dials) continue;
    const std::size_t opened = shell->phone().device.links.opened().size();
    Tap(call->btn->object());
    ASSERT_EQ(shell->phone().device.links.opened().size(), opened + 1);
    EXPECT_EQ(shell->phone().device.links.opened().back(), c.dials);
  }
}

// On a desktop with no phone handler the call is not placed: an alert in the visitor's language
// shows the number, and its second button copies it.
struct CallLanguage {
  const char* name;
  const char* lang;
  const char* title;
  const char* text;
  const char* action;
};

void PrintTo(const CallLanguage& l, std::ostream* os) {
  *os << l.name;
}

class CallNotPlacedTest : public PlaceListTest, public testing::WithParamInterface<CallLanguage> {
 protected:
  void SetUp() override {
    PlaceListTest::SetUp();
    options.lang = GetParam().lang;
  }
};

TEST_P(CallNotPlacedTest, TheNumberShowsInAnAlertThatCopiesIt) {
  const CallLanguage& l = GetParam();
  ASSERT_TRUE(OpenPlaceList());
  core::LugarRef place = MakePlace(1, "Casa Azul", PAQUETE::ORO);
  place->telefono1 = "+52 (984) 111-22";
  Show({place});
  auto* call = List().instancias.at(0)->GetComponentInChildren<screens::callBtn>(true);
  ASSERT_TRUE(call && call->btn && call->btn->object().active_in_hierarchy());

  platform::Device& device = shell->phone().device;
  device.links.set_hook([](const std::string&) { return false; });
  Tap(call->btn->object());
  RunFrames(1);
  platform::AlertDialogs& alerts = shell->phone().alerts;
  ASSERT_TRUE(alerts.is_showing());
  EXPECT_EQ(alerts.current().title, l.title);
  EXPECT_EQ(alerts.current().text, l.text);
  ASSERT_NE(shell->overlays().alert_action(), nullptr);
  EXPECT_TRUE(shell->overlays().alert_action()->active_in_hierarchy());
  EXPECT_EQ(shell->overlays().alert_action()->GetComponentInChildren<engine::Text>(true)->text,
            l.action);
  Tap(*shell->overlays().alert_action());
  RunFrames(1);
  EXPECT_FALSE(alerts.is_showing());
  auto* held = dynamic_cast<platform::HeldClipboard*>(device.clipboard.get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->text(), "+5298411122");

  // Where the call is taken, no alert.
  device.links.set_hook([](const std::string&) { return true; });
  Tap(call->btn->object());
  RunFrames(1);
  EXPECT_FALSE(alerts.is_showing());
}

const CallLanguage kCallLanguages[] = {
    {"English", "en", "Call", "This device cannot place the call. The number is +5298411122.",
     "Copy number"},
    {"Spanish", "es", "Llamar",
     "Este dispositivo no puede hacer la llamada. El número es +5298411122.", "Copiar número"},
};

INSTANTIATE_TEST_SUITE_P(Languages, CallNotPlacedTest, testing::ValuesIn(kCallLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a card's lines stand, by their top edges in the world: the phone line, the address and
// the distance beside it, and the call button at the card's bottom.
struct CardLines {
  // World heights grow upwards, so the higher line has the larger value.
  float phones, address, distance, call;
};

CardLines LinesOf(const engine::SceneObject& card) {
  auto top = [&](const char* child) {
    for (std::size_t i = 0; i < card.child_count(); ++i)
      if (card.child(i).name() == child) return card.child(i).rect().WorldRect().top();
    // A missing child marks the test as failed and returns 0 instead of stopping, so the remaining
    // lines are still measured.
    ADD_FAILURE() << "no " << child << " on " << card.name();
    return 0.0f;
  };
  return {top("Phones"), top("Address"), top("Distance"), top("CallButton")};
}

core::LugarRef PlaceWithPhones(int id, PAQUETE paquete, core::OptionalText telefono1) {
  core::LugarRef place = MakePlace(id, "Casa Azul", paquete);
  place->telefono1 = std::move(telefono1);
  // Cleared explicitly, so that telefono1 alone decides whether the card has a phone.
  place->telefono2 = std::nullopt;
  return place;
}

// Without a phone the phone line takes no room: the address line below closes up into its
// place, on every card kind; the card keeps its height, so its buttons stay where they were.
TEST_F(PlaceListTest, APhonelessCardClosesUpItsPhoneLine) {
  ASSERT_TRUE(OpenPlaceList());
  // Changes the subcategory already in the store; any id but 0 would do among those the grouping
  // cases use.
  DM().selectedSubcategoria->id = 5;  // grouped: each package has its own card
  for (PAQUETE paquete : {PAQUETE::ORO, PAQUETE::PLATA, PAQUETE::BRONCE}) {
    SCOPED_TRACE(static_cast<int>(paquete));
    Show({PlaceWithPhones(1, paquete, "984 111")});
    // Kept as plain numbers, because the next Show may reuse or destroy this card.
    const CardLines with = LinesOf(*List().instancias.at(0));
    Show({PlaceWithPhones(1, paquete, std::nullopt)});
    const CardLines without = LinesOf(*List().instancias.at(0));
    // Makes sure the layout really has the address below the phone line; otherwise closing up
    // would prove nothing.
    EXPECT_GT(with.phones, with.address);
    // If the phones stood at 900 and the address at 860, the address and the distance move up to
    // 900 while the call button keeps its height.
    EXPECT_FLOAT_EQ(without.address, with.phones);
    EXPECT_FLOAT_EQ(without.distance, with.phones);
    EXPECT_FLOAT_EQ(without.call, with.call);
  }
}

// A line that something else still stands on stays open: the bronze card's open-now mark
// shares the phone line.
TEST_F(PlaceListTest, APhoneLineWithTheOpenMarkOnItStaysOpen) {
  ASSERT_TRUE(OpenPlaceList());
  // At 21:30 the place is within its hours, which run from 8:00 to 22:00 from Monday to Sunday, so
  // its open mark is due.
  shell->phone().device.clock.Set(platform::LocalDateTime{2026, 12, 25, 21, 30, 0});
  core::LugarRef open = PlaceWithPhones(1, PAQUETE::BRONCE, std::nullopt);
  open->horario = "Lunes a domingo de 8:00 a 22:00";
  core::LugarRef with_phone = PlaceWithPhones(2, PAQUETE::BRONCE, "984 111");
  Show({with_phone, open});
  // The card with a phone serves as the measure of the untouched layout.
  const CardLines layout = LinesOf(*List().instancias.at(0));
  engine::SceneObject& card = *List().instancias.at(1);
  EXPECT_TRUE(card.GetComponent<screens::PlaceFiller>()->openNow->object().active_self());
  // The two cards stand at different heights in the list, so each address is measured from the top
  // of its own card. The tolerance covers rounding in the subtraction.
  EXPECT_NEAR(LinesOf(card).address - card.rect().WorldRect().top(),
              layout.address - List().instancias.at(0)->rect().WorldRect().top(), 0.01);
}

// A card filled again for another place (as a list that reuses its cards does) is drawn as
// if it were new: the phone line opens and closes again, and nothing of the place before stays.
TEST_F(PlaceListTest, ACardFilledAgainShowsOnlyTheNewPlace) {
  ASSERT_TRUE(OpenPlaceList([&] {
    const std::string tmpl = "Canvas/DetallesCategoria/Templates/GoldCard";
    // A text of its own in the template shows whether a card went back to the layout or kept the
    // web page of the place before.
    Find(tmpl + "/Web")->GetComponent<engine::Text>()->text = "layout web";
  }));
  DM().selectedSubcategoria->id = 5;
  Show({PlaceWithPhones(1, PAQUETE::ORO, "984 111")});
  // Measured with a phone on the card, so both the open and the closed position of the address are
  // known: layout.address and layout.phones.
  const CardLines layout = LinesOf(*List().instancias.at(0));
  const float card_top = List().instancias.at(0)->rect().WorldRect().top();

  core::LugarRef phoneless = PlaceWithPhones(2, PAQUETE::ORO, std::nullopt);
  phoneless->name = "Cenote Azul";
  phoneless->webpage = "cenote.example";
  core::LugarRef with_phone = PlaceWithPhones(3, PAQUETE::ORO, std::nullopt);
  // A name of NONE must be drawn as an empty text, not as the word and not as the last place's
  // name.
  with_phone->name = "NONE";
  // Only the second number is set, and it has to fill the line on its own.
  with_phone->telefono2 = "984 222";
  Show({phoneless});
  engine::SceneObject& card = *List().instancias.at(0);
  auto& filler = *card.GetComponent<screens::PlaceFiller>();
  // The checks below compare world heights with the ones measured before, which holds only while
  // the card's top has not moved.
  ASSERT_FLOAT_EQ(card.rect().WorldRect().top(), card_top);
  const struct {
    const char* name;
    core::LugarRef place;
    bool phones;
    const char* nombre;
    const char* web;
  } fills[] = {
      {"phoneless first", phoneless, false, "Cenote Azul", "cenote.example"},
      {"then with a phone", with_phone, true, "", "layout web"},
      {"phoneless again", phoneless, false, "Cenote Azul", "cenote.example"},
  };
  for (const auto& f : fills) {
    SCOPED_TRACE(f.name);
    filler.lugar = f.place;
    // Fills the same component again directly, so no new card can hide what the previous place
    // left behind.
    filler.Fill();
    RunFrames(1);
    const CardLines lines = LinesOf(card);
    EXPECT_EQ(filler.telefonos->object().active_self(), f.phones);
    EXPECT_EQ(filler.CallIcon->active_self(), f.phones);
    EXPECT_FLOAT_EQ(lines.address, f.phones ? layout.address : layout.phones);
    EXPECT_FLOAT_EQ(lines.call, layout.call);
    // The number is checked only when the line is visible.
    if (f.phones) {
      EXPECT_EQ(filler.telefonos->text, "984 222");
    }
    EXPECT_EQ(filler.nombre->text, f.nombre);
    EXPECT_EQ(filler.webpage->text, f.web);
  }
}

struct PhoneCase {
  const char* name;
  int info_category;
  int subcategory;
  bool phones_shown;
};

class CardPhonesTest : public PlaceListTest, public testing::WithParamInterface<PhoneCase> {};

TEST_P(CardPhonesTest, HidesPhonesAndCallsWhereThePlacesTakeNone) {
  const PhoneCase& c = GetParam();
  ASSERT_TRUE(OpenPlaceList());
  // Both ids are put in before Show, because they decide how the card is filled. New objects keep
  // the store's own categories unchanged.
  DM().infoTorusitSelectedCategory = std::make_shared<core::Categoria>();
  DM().infoTorusitSelectedCategory->id = c.info_category;
  DM().selectedSubcategoria = std::make_shared<core::Subcategoria>();
  DM().selectedSubcategoria->id = c.subcategory;
  core::LugarRef place = MakePlace(1, "Cenote", PAQUETE::ORO);
  // The place does have a phone, so a hidden line can only come from the category or the
  // subcategory.
  place->telefono1 = "984 111";
  Show({place});
  engine::SceneObject& card = *List().instancias.at(0);
  auto& filler = *card.GetComponent<screens::PlaceFiller>();
  EXPECT_EQ(filler.telefonos->object().active_self(), c.phones_shown);
  EXPECT_EQ(filler.CallIcon->active_self(), c.phones_shown);
  auto* call = card.GetComponentInChildren<screens::callBtn>(true);
  ASSERT_NE(call, nullptr);
  // The button itself has to be disabled; hiding its icon would still leave it taking taps.
  EXPECT_EQ(call->enabled(), c.phones_shown);
}

// Each of the last three cases changes one id from the first: information category 1 or 8 hides
// the phones, and so does subcategory 164 on its own.
INSTANTIATE_TEST_SUITE_P(Places, CardPhonesTest,
                         testing::Values(PhoneCase{"anywhere_else", -1, 12, true},
                                         PhoneCase{"tourist_information_1", 1, 12, false},
                                         PhoneCase{"tourist_information_8", 8, 12, false},
                                         PhoneCase{"subcategory_164", -1, 164, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceListTest, BackGoesHomeForACategoryWithoutSubcategories) {
  ASSERT_TRUE(OpenPlaceList());
  TakeEvents();
  Tap(*Find("Canvas/DetallesCategoria/TitleBar/Back"));
  // The category has no subcategory menu to return to, so back leads to the home instead of
  // sending BackToSubcategory.
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"BackToHome"});
  EXPECT_TRUE(shell->log().Contains("no tiene"));
  EXPECT_TRUE(Shown("MenuPrincipal"));
}

TEST_F(PlaceListTest, BackIsIgnoredWhileTheListIsHidden) {
  ASSERT_TRUE(OpenPlaceList());
  Send("TabHome");
  RunFrames(1);
  // Drops the event that left the list, so that whatever is found afterwards comes from back().
  TakeEvents();
  // Called directly, since the control on a hidden screen cannot be reached by a tap.
  List().back();
  EXPECT_TRUE(TakeEvents().empty());
}

// A reply that fails is still drawn; it must not show the last list's places under this
// list's name. The same list shown again keeps its places while its reply is on the way.
TEST_F(PlaceListTest, AFailedReplyForAnotherListShowsNoOtherListsPlaces) {
  ASSERT_TRUE(OpenPlaceList());
  const core::CategoriaRef first = DM().selectedCategoria;
  // The list must have cards now, or finding it empty later would say nothing.
  ASSERT_FALSE(List().instancias.empty());
  Send("TabHome");
  RunFrames(1);
  core::CategoriaRef other;
  for (auto& c : DM().categorias)
    if (!c->is_map && !c->has_subcategories && c->id != first->id) other = c;
  ASSERT_TRUE(other);
  devserver::Fault failure;
  failure.kind = devserver::FaultKind::kFailureStatus;
  // The fault applies to the action, so these requests fail until ClearFaults.
  backend().SetFault("GETPLACESBYCATEGORY", failure);
  ClearRequests();
  // Selected before the event, because showing the screen asks for the places of the selected
  // category.
  DM().selectedCategoria = other;
  Send("SelectCategoryWithoutSubcategory");
  ASSERT_TRUE(RunUntil([&] { return !Requests("GETPLACESBYCATEGORY").empty(); }));
  Settle();
  // The failed reply leaves no cards, yet the header already names the new category.
  EXPECT_TRUE(List().instancias.empty());
  EXPECT_EQ(List().header->text, other->name.str());

  backend().ClearFaults();
  // Gives the second list a place that can be recognised, which no reply from the backend has to
  // provide.
  Show({MakePlace(1, "Kept", PAQUETE::ORO)});
  Send("TabHome");
  RunFrames(1);
  // Failing again keeps a good reply from replacing the place while the same list is shown a
  // second time.
  backend().SetFault("GETPLACESBYCATEGORY", failure);
  Send("SelectCategoryWithoutSubcategory");
  RunFrames(2);
  ASSERT_EQ(List().lugares.size(), 1u);
  EXPECT_EQ(List().lugares[0]->name, "Kept");

  // Shown for the first list again: emptied, then filled by its good reply in the frame that
  // brings it.
  backend().ClearFaults();
  Send("TabHome");
  RunFrames(1);
  DM().selectedCategoria = first;
  Send("SelectCategoryWithoutSubcategory");
  RunFrames(1);
  // After one frame the list may be empty or already filled by its reply; the one thing ruled out
  // is the other list's place.
  EXPECT_TRUE(List().lugares.empty() || List().lugares[0]->name != "Kept");
  ASSERT_TRUE(RunUntil([&] { return !List().lugares.empty(); }));
  // No frame runs after the wait, so the cards must be made in the same frame that fills the list.
  EXPECT_FALSE(List().instancias.empty());
  EXPECT_EQ(List().header->text, first->name.str());
}

TEST_F(PlaceListTest, ShowingTheListSetsTheOriginToTheList) {
  ASSERT_TRUE(OpenPlaceList());
  EXPECT_FALSE(DM().commingFromHome);
  EXPECT_FALSE(DM().commingFromSub);
  // Opening the list changes the origin even though it was reached from the home, whose own flag
  // has to be off.
  EXPECT_TRUE(DM().commingFromQuery);
  auto sent = Requests("GETPLACESBYCATEGORY");
  // The log has not been cleared since the start, so this also shows that opening the list once
  // asks for its places once.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "CATEGORY_ID"), std::to_string(DM().selectedCategoria->id));
  EXPECT_EQ(List().header->text, DM().selectedCategoria->name.str());
}

}  // namespace
}  // namespace screens_test
