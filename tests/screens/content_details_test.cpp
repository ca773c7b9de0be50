// The detail screens through their layouts: the texts and buttons a place shows, the addresses
// its buttons open in the system's handler, the favourite mark and the map position.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/utilities.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "platform/native_maps.hpp"
#include "tests/screens/content_fixture.hpp"

namespace screens_test {
namespace {

constexpr int kPlaceId = 910001;  // made up: no carousel ever arrives for it

struct Screen {
  const char* view;
  bool tour, restaurant;
};
constexpr Screen kBusiness{"DetallesNegocio", false, true};
constexpr Screen kTour{"DetallesTour", true, false};
constexpr Screen kBasic{"DetallesBasic", false, false};

class DetailsTest : public ContentTest {
 protected:
  // Opens a made-up place of the screen's kind, set up by `fill`.
  screens::DetailScreen& Open(const Screen& s, const std::function<void(core::Lugar&)>& fill,
                              int id = kPlaceId) {
    core::LugarRef place = NewPlace(id, "Cenote Azul");
    place->isTour = s.tour;
    place->isRestaurant = s.restaurant;
    if (fill) fill(*place);
    EXPECT_TRUE(OpenPlace(place, s.view));
    RunFrames(2);
    return *Find(std::string("Canvas/") + s.view)->GetComponent<screens::DetailScreen>();
  }
  std::string Content(const Screen& s, std::string_view rest) const {
    return std::string("Canvas/") + s.view + "/Scroll/Content/" + std::string(rest);
  }
  bool Active(const std::string& path) const { return Find(path)->active_self(); }
  std::string TextOf(const std::string& path) const {
    return Find(path)->GetComponent<engine::Text>()->text;
  }
};

struct LinkCase {
  const char* name;
  Screen screen;
  const char* button;  // under the screen's content
  std::function<void(core::Lugar&)> fill;
  std::function<std::string(const core::AppSettings&)> opened;
};

class DetailLinkTest : public DetailsTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(DetailLinkTest, OpensTheAddressInTheSystemsHandler) {
  const LinkCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  Open(c.screen, c.fill);
  const std::size_t before = Opened().size();
  ASSERT_EQ(Script("tap " + Content(c.screen, c.button)), "");
  ASSERT_EQ(Opened().size(), before + 1);
  EXPECT_EQ(Opened().back(), c.opened(runtime->settings()));
}

const char kAddress[] = "Calle 5 #12 & Av. 10, Tulum";

void Phone(core::Lugar& l) {
  l.telefono1 = "+52 (984) 555-0101";
}
void Web(core::Lugar& l) {
  l.webpage = "www.cenote-azul.example";
}
void SecureWeb(core::Lugar& l) {
  l.webpage = "HTTPS://Cenote-Azul.example/Visitas";
}
void Address(core::Lugar& l) {
  l.direccionCompleta = kAddress;
}

std::string Dialled(const core::AppSettings&) {
  return "tel://+529845550101";
}
std::string WithScheme(const core::AppSettings&) {
  return "https://www.cenote-azul.example";
}
std::string Unchanged(const core::AppSettings&) {
  return "HTTPS://Cenote-Azul.example/Visitas";
}
std::string Search(const core::AppSettings& s) {
  return core::MapsSearchAddress(s.maps_search_url, kAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DetailLinkTest,
    testing::Values(LinkCase{"BusinessCall", kBusiness, "Call", Phone, Dialled},
                    LinkCase{"TourCall", kTour, "Call", Phone, Dialled},
                    LinkCase{"BasicCall", kBasic, "Call", Phone, Dialled},
                    LinkCase{"BusinessWeb", kBusiness, "Web", Web, WithScheme},
                    LinkCase{"TourWebsite", kTour, "Website", Web, WithScheme},
                    LinkCase{"BasicWeb", kBasic, "Web", Web, WithScheme},
                    LinkCase{"SchemeInAnyCase", kBusiness, "Web", SecureWeb, Unchanged},
                    LinkCase{"BusinessMaps", kBusiness, "Maps", Address, Search},
                    LinkCase{"BasicMaps", kBasic, "Maps", Address, Search}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Directions go through the native map: driving, from wherever the phone is, the destination
// escaped in the address opened.
TEST_F(DetailsTest, AsksTheNativeMapForDrivingDirections) {
  ASSERT_TRUE(StartApp());
  for (const Screen& s : {kBusiness, kTour, kBasic}) {
    SCOPED_TRACE(s.view);
    Open(s, Address);
    const std::size_t before = Directions().size();
    ASSERT_EQ(Script("tap " + Content(s, "Directions")), "");
    ASSERT_EQ(Directions().size(), before + 1);
    const platform::DirectionsRequest& d = Directions().back();
    EXPECT_EQ(d.destination, kAddress);
    EXPECT_EQ(d.mode, platform::TravelMode::Driving);
    EXPECT_FALSE(d.origin);
    EXPECT_EQ(Opened().back(), d.url);
    EXPECT_NE(d.url.find(platform::EscapeUrlComponent(kAddress)), std::string::npos) << d.url;
    Send("BackToHome");
    RunFrames(2);
  }
}

// A field or link holding a not-set marker is hidden, not shown or opened.
TEST_F(DetailsTest, HidesWhatThePlaceDoesNotHave) {
  ASSERT_TRUE(StartApp());
  const std::function<void(core::Lugar&)> unset = [](core::Lugar& l) {
    l.telefono1 = "";
    l.telefono2 = "NONE";
    l.webpage = "NONE";
    l.direccionCompleta = std::nullopt;
    l.horario = "";
    l.url_menu = "NONE";
  };
  Open(kBusiness, unset);
  for (const char* hidden : {"Call", "Web", "Maps", "Directions", "Menu", "Reserve", "Phone",
                             "Website", "Hours", "Address", "DressCode", "Prices"})
    EXPECT_FALSE(Active(Content(kBusiness, hidden))) << hidden;
  EXPECT_FALSE(Active(Content(kBusiness, "Description")));
  Send("BackToHome");
  RunFrames(2);
  // The same screen for a place that has them all shows them again.
  Open(
      kBusiness,
      [](core::Lugar& l) {
        Phone(l);
        Web(l);
        Address(l);
        l.horario = "9:00 a 18:00";
        l.codigoVestimenta = "Casual";
        l.rangoPrecios = "$$";
        l.descripcion = "Un cenote.";
        l.url_menu = "http://127.0.0.1/menu.jpg";
        l.can_reserve = true;
      },
      kPlaceId + 1);
  for (const char* shown : {"Call", "Web", "Maps", "Directions", "Menu", "Reserve", "Phone",
                            "Website", "Hours", "Address", "DressCode", "Prices", "Description"})
    EXPECT_TRUE(Active(Content(kBusiness, shown))) << shown;
  EXPECT_EQ(TextOf(Content(kBusiness, "Hours")), "9:00 a 18:00");
  EXPECT_EQ(TextOf(Content(kBusiness, "Address")), kAddress);
  EXPECT_EQ(TextOf("Canvas/DetallesNegocio/TitleBar/Title"), "Cenote Azul");
}

struct MenuCase {
  const char* name;
  core::OptionalText url_menu;
  bool shown;
};

class MenuButtonTest : public DetailsTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(MenuButtonTest, ShowsTheMenuButtonOnlyForAMenuAddress) {
  ASSERT_TRUE(StartApp());
  Open(kBusiness, [&](core::Lugar& l) { l.url_menu = GetParam().url_menu; });
  EXPECT_EQ(Active(Content(kBusiness, "Menu")), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuButtonTest,
                         testing::Values(MenuCase{"Address", "http://127.0.0.1/m.jpg", true},
                                         MenuCase{"NoneMarker", "NONE", false},
                                         MenuCase{"Empty", "", false},
                                         MenuCase{"Absent", std::nullopt, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DetailsTest, TheBusinessMenuAndReservationButtonsOpenTheirScreens) {
  ASSERT_TRUE(StartApp());
  const std::string menu = backend().base_url() + "pictures/menu-1.png";
  Open(kBusiness, [&](core::Lugar& l) {
    l.url_menu = menu;
    l.can_reserve = true;
  });
  ASSERT_EQ(Script("tap " + Content(kBusiness, "Menu")), "");
  EXPECT_EQ(DM().currentMenu, menu);
  EXPECT_TRUE(LoggedLine("OpenMenu"));
  ASSERT_TRUE(Shown("MenuPicture"));
  auto* picture = Get<engine::RawImage>("Canvas/MenuPicture/Scroll/Content/Picture");
  EXPECT_TRUE(RunUntil([&] { return picture->texture != nullptr; }));
  ASSERT_EQ(Script("tap Canvas/MenuPicture/TitleBar/Back"), "");
  EXPECT_TRUE(Shown("DetallesNegocio"));
  Open(kBusiness, [](core::Lugar& l) { l.can_reserve = true; });
  ASSERT_EQ(Script("tap " + Content(kBusiness, "Reserve")), "");
  EXPECT_TRUE(LoggedLine("MakeReservation"));
}

TEST_F(DetailsTest, BackFollowsTheOriginFlags) {
  ASSERT_TRUE(StartApp());
  DM().commingFromHome = false;
  DM().commingFromSub = true;
  Open(kTour, nullptr);
  ASSERT_EQ(Script("tap Canvas/DetallesTour/TitleBar/Back"), "");
  EXPECT_TRUE(LogHas("BackToSubcategory"));
  EXPECT_FALSE(Shown("DetallesTour"));
}

struct PositionCase {
  const char* name;
  Screen screen;
  core::PAQUETE paquete;
  double latitud;
  bool copied;
};

class MapPositionTest : public DetailsTest, public testing::WithParamInterface<PositionCase> {};

TEST_P(MapPositionTest, CopiesThePlacesPositionForTheLiveMap) {
  const PositionCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  DM().selectedLatitud = 1.5;
  DM().selectedLongitud = -2.5;
  Open(c.screen, [&](core::Lugar& l) {
    l.paquete = c.paquete;
    l.latitud = c.latitud;
    l.longitud = -87.46;
  });
  EXPECT_EQ(DM().selectedLatitud, c.copied ? c.latitud : 1.5);
  EXPECT_EQ(DM().selectedLongitud, c.copied ? -87.46 : -2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MapPositionTest,
    testing::Values(PositionCase{"GoldBusiness", kBusiness, core::PAQUETE::ORO, 20.2, true},
                    PositionCase{"SilverBusiness", kBusiness, core::PAQUETE::PLATA, 20.2, false},
                    PositionCase{"GoldTour", kTour, core::PAQUETE::ORO, 20.2, true},
                    PositionCase{"BasicWithPosition", kBasic, core::PAQUETE::NONE, 20.2, true},
                    PositionCase{"BasicAtZero", kBasic, core::PAQUETE::ORO, 0, false}),
    [](const auto& info) { return info.param.name; });

class FavoriteTest : public DetailsTest {
 protected:
  bool Marked(const Screen& s) const {
    auto* mark =
        Find(std::string("Canvas/") + s.view + "/TitleBar/Fav")->GetComponent<engine::Image>();
    auto* screen = Find(std::string("Canvas/") + s.view)->GetComponent<screens::DetailScreen>();
    EXPECT_EQ(mark->sprite == screen->IsFavorito, screen->isFavorito);
    return mark->sprite == screen->IsFavorito;
  }
  bool InFavourites(int id) const {
    return std::any_of(DM().LugaresFavoritos.begin(), DM().LugaresFavoritos.end(),
                       [&](const core::LugarRef& p) { return p->id == id; });
  }
};

// Marking and clearing reach the backend, and the mark follows on every showing.
TEST_F(FavoriteTest, MarksAndClearsThePlaceInTheBackend) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  core::LugarList places = LoadPlaces();
  ASSERT_FALSE(places.empty());
  const core::LugarRef place = places.front();
  const Screen s = place->isTour ? kTour : place->isRestaurant ? kBusiness : kBasic;
  ASSERT_TRUE(OpenPlace(place, s.view));
  RunFrames(2);
  EXPECT_FALSE(Marked(s));

  struct Step {
    const char* status;
    bool marked;
  } steps[] = {{"True", true}, {"False", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    const std::size_t before = Requests("ADDFAVORITOS").size();
    ASSERT_EQ(Script(std::string("tap Canvas/") + s.view + "/TitleBar/Fav"), "");
    EXPECT_EQ(Marked(s), step.marked);
    EXPECT_EQ(InFavourites(place->id), step.marked);
    ASSERT_TRUE(RunUntil([&] { return Requests("ADDFAVORITOS").size() > before; }));
    const devserver::LoggedRequest sent = Requests("ADDFAVORITOS").back();
    EXPECT_EQ(FormValue(sent, "LUGAR_ID"), std::to_string(place->id));
    EXPECT_EQ(FormValue(sent, "ACTUAL_STATUS"), step.status);
    EXPECT_EQ(FormValue(sent, "USER_ID"), std::to_string(DM().user->id));
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Marked(s), step.marked) << "the backend took it";
    // Shown again, the screen reads the mark from the favourites.
    Send("BackToHome");
    RunFrames(2);
    ASSERT_TRUE(OpenPlace(place, s.view));
    RunFrames(2);
    EXPECT_EQ(Marked(s), step.marked);
  }
}

TEST_F(FavoriteTest, AChangeTheBackendRefusesIsUndone) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Open(kBasic, nullptr);
  devserver::Fault refuse;
  refuse.kind = devserver::FaultKind::kFailureStatus;
  backend().SetFault("ADDFAVORITOS", refuse);
  ASSERT_EQ(Script("tap Canvas/DetallesBasic/TitleBar/Fav"), "");
  EXPECT_TRUE(Marked(kBasic));
  ASSERT_TRUE(RunUntil([&] { return !Marked(kBasic); }));
  EXPECT_FALSE(InFavourites(kPlaceId));
  EXPECT_TRUE(shell->phone().alerts.is_showing());
}

// An undo that arrives after the visitor moved on to another place leaves that place's mark.
TEST_F(FavoriteTest, ALateUndoLeavesTheNextPlacesMark) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Open(kBasic, nullptr);
  devserver::Fault refusal;
  refusal.kind = devserver::FaultKind::kFailureStatus;
  backend().SetFault("ADDFAVORITOS", refusal);
  ASSERT_EQ(Script("tap Canvas/DetallesBasic/TitleBar/Fav"), "");
  // No frame runs before the next place is shown, so the refusal arrives after it.
  Send("BackToHome");
  core::LugarRef other = NewPlace(kPlaceId + 7, "Otro");
  DM().LugaresFavoritos.push_back(other);
  ASSERT_TRUE(OpenPlace(other, "DetallesBasic"));
  ASSERT_TRUE(Marked(kBasic));
  ASSERT_TRUE(RunUntil([&] { return !InFavourites(kPlaceId); }));
  RunFrames(2);
  EXPECT_TRUE(Marked(kBasic)) << "the undo belonged to the first place";
}

}  // namespace
}  // namespace screens_test
