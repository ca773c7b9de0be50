// The detail screens through their layouts: the texts and buttons a place shows, the addresses
// its buttons open in the system's handler, and the map position it leaves for the live map.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/utilities.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "platform/native_maps.hpp"
#include "platform/percent_encoding.hpp"
#include "screens/shell/google_maps_placement.hpp"
#include "tests/screens/content_details_fixture.hpp"

namespace screens_test {
namespace {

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
    EXPECT_NE(d.url.find(platform::PercentEncode(kAddress)), std::string::npos) << d.url;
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

class MenuRowTest : public DetailsTest {
 protected:
  // A business of its own id with or without a menu and a reservation.
  void OpenBusiness(bool menu, bool reserve, int id) {
    Open(
        kBusiness,
        [&](core::Lugar& l) {
          l.url_menu = menu ? core::OptionalText("http://127.0.0.1/menu.jpg") : "NONE";
          l.can_reserve = reserve;
        },
        id);
  }
};

// The menu and reservation buttons share a row: one left alone spans it, leaving no gap.
TEST_F(MenuRowTest, AButtonAloneInTheMenuAndReservationRowSpansIt) {
  ASSERT_TRUE(StartApp());
  const struct {
    const char* name;
    bool menu, reserve;
  } cases[] = {{"both", true, true},
               {"reservation_only", false, true},
               {"menu_only", true, false},
               {"both_again", true, true}};
  engine::Rect row{};
  int id = kPlaceId;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenBusiness(c.menu, c.reserve, id++);
    const engine::Rect menu = Find(Content(kBusiness, "Menu"))->rect().WorldRect();
    const engine::Rect reserve = Find(Content(kBusiness, "Reserve"))->rect().WorldRect();
    if (c.menu && c.reserve) {
      if (row.width == 0) row = {menu.x, menu.y, reserve.right() - menu.x, menu.height};
      EXPECT_FLOAT_EQ(menu.x, row.x);
      EXPECT_FLOAT_EQ(reserve.right(), row.right());
      EXPECT_LT(menu.right(), reserve.x);
    } else {
      const engine::Rect alone = c.menu ? menu : reserve;
      EXPECT_FLOAT_EQ(alone.x, row.x);
      EXPECT_FLOAT_EQ(alone.width, row.width);
    }
    EXPECT_EQ(Active(Content(kBusiness, "Menu")), c.menu);
    EXPECT_EQ(Active(Content(kBusiness, "Reserve")), c.reserve);
    Send("BackToHome");
    RunFrames(2);
  }
}

// Without the menu and the reservation their row takes no room: what stands below moves up
// into it, the content is that much shorter, and the live map still shows exactly as far as its
// area has scrolled into view. Shown again for a place with either, the row is back.
TEST_F(MenuRowTest, AnEmptyMenuAndReservationRowTakesNoRoom) {
  ASSERT_TRUE(StartApp());
  struct Layout {
    float menu, directions, description, content;
  };
  auto measure = [&] {
    auto top = [&](const char* name) {
      return Find(Content(kBusiness, name))->rect().WorldRect().top();
    };
    return Layout{top("Menu"), top("Directions"), top("Description"),
                  Find(Content(kBusiness, ""))->rect().size().y};
  };
  // How tall the live map is when its area has scrolled `into` layout units into view.
  auto map_height = [&](float into) {
    engine::RectTransform& content = Find(Content(kBusiness, ""))->rect();
    const float units = content.WorldScale().y;
    const float viewport_bottom = Find("Canvas/DetallesNegocio/Scroll")->rect().WorldRect().y;
    content.anchoredPosition.y = 0;
    const float area_top = Find(Content(kBusiness, "MapArea"))->rect().WorldRect().top();
    content.anchoredPosition.y = (viewport_bottom - area_top) / units + into;
    auto* map = Find(Content(kBusiness, "MapArea"))->GetComponent<screens::SizeMapScroll>();
    map->Place();
    const float height = map->height / units;
    content.anchoredPosition.y = 0;
    return height;
  };
  const struct {
    const char* name;
    bool menu, reserve;
  } cases[] = {{"both", true, true},
               {"neither", false, false},
               {"reservation_only", false, true},
               {"neither_again", false, false},
               {"menu_only", true, false}};
  std::optional<Layout> laid_out;
  int id = kPlaceId;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenBusiness(c.menu, c.reserve, id++);
    const Layout now = measure();
    if (!laid_out) laid_out = now;
    if (c.menu || c.reserve) {
      EXPECT_FLOAT_EQ(now.directions, laid_out->directions);
      EXPECT_FLOAT_EQ(now.content, laid_out->content);
    } else {
      EXPECT_FLOAT_EQ(now.directions, laid_out->menu);
      const float step = laid_out->directions - laid_out->menu;  // in world units
      EXPECT_FLOAT_EQ(now.description, laid_out->description - step);
      EXPECT_LT(now.content, laid_out->content);
    }
    EXPECT_NEAR(map_height(50), 50, 0.01);
    Send("BackToHome");
    RunFrames(2);
  }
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

// The business screen also hosts the live map, which takes the shown place's own position when
// it opens; the rule of the screens themselves is seen on the tour and basic screens.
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
                    PositionCase{"SilverTour", kTour, core::PAQUETE::PLATA, 20.2, false},
                    PositionCase{"GoldTour", kTour, core::PAQUETE::ORO, 20.2, true},
                    PositionCase{"BasicWithPosition", kBasic, core::PAQUETE::NONE, 20.2, true},
                    PositionCase{"BasicAtZero", kBasic, core::PAQUETE::ORO, 0, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace screens_test
