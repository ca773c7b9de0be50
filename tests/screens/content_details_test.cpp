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

// Every place with all its lines: the layout as laid out.
void Everything(core::Lugar& l) {
  Phone(l);
  Web(l);
  Address(l);
  l.horario = "9:00 a 18:00";
  l.codigoVestimenta = "Casual";
  l.rangoPrecios = "$$";
  l.descripcion = "Un cenote.";
  l.url_menu = "http://127.0.0.1/menu.jpg";
  l.can_reserve = true;
  l.HeaderTour = "Recorridos";
  l.TheirTours = "Nado con tortugas";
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
  Open(kBusiness, Everything, kPlaceId + 1);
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

class RowsTest : public DetailsTest {
 protected:
  // How tall the business screen's live map is when its area has scrolled `into` layout units
  // into view.
  float MapHeight(float into) {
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
  }
};

class MenuRowTest : public RowsTest {
 protected:
  // One place of a table of cases: which of the two buttons it has.
  struct Buttons {
    const char* name;
    bool menu, reserve;
  };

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
  const Buttons cases[] = {{"both", true, true},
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

// The row's first place has only a reservation: the next place with both shows them side by
// side again, not one over the other.
TEST_F(MenuRowTest, BothButtonsStandApartAfterAFirstPlaceWithOne) {
  ASSERT_TRUE(StartApp());
  OpenBusiness(false, true, kPlaceId);
  Send("BackToHome");
  RunFrames(2);
  OpenBusiness(true, true, kPlaceId + 1);
  const engine::Rect menu = Find(Content(kBusiness, "Menu"))->rect().WorldRect();
  const engine::Rect reserve = Find(Content(kBusiness, "Reserve"))->rect().WorldRect();
  EXPECT_LT(menu.right(), reserve.x);
  EXPECT_FLOAT_EQ(menu.width, reserve.width);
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
  const Buttons cases[] = {{"both", true, true},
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
    EXPECT_NEAR(MapHeight(50), 50, 0.01);
    Send("BackToHome");
    RunFrames(2);
  }
}

void NoCallWebOrAddress(core::Lugar& l) {
  l.telefono1 = "";
  l.webpage = "";
  l.direccionCompleta = "";
}

struct EmptyLinesCase {
  const char* name;
  Screen screen;
  std::function<void(core::Lugar&)> unset;
  // Each `line` stands where `place_of` stood with every line shown.
  std::vector<std::pair<const char*, const char*>> moved;
  const char* last;  // the lowest line: the content loses as much as it moved up
};

// Lines a place has nothing for take no room: the lines below move up into their place, the
// content is as much shorter and the live map still shows exactly as far as its area is in
// view. The same screen shown again for a place with every line has them all back.
TEST_F(RowsTest, LinesThePlaceHasNothingForTakeNoRoom) {
  ASSERT_TRUE(StartApp());
  const EmptyLinesCase cases[] = {
      {"business_phone",
       kBusiness,
       [](core::Lugar& l) { l.telefono1 = "NONE"; },
       {{"Website", "Phone"}, {"Address", "Prices"}},
       "Description"},
      {"business_web_dress_code_prices",
       kBusiness,
       [](core::Lugar& l) {
         l.webpage = "";
         l.codigoVestimenta = std::nullopt;
         l.rangoPrecios = "NONE";
       },
       {{"Call", "Call"}, {"Address", "Website"}},
       "Description"},
      {"business_hours_address_buttons",
       kBusiness,
       [](core::Lugar& l) {
         l.horario = "";
         l.direccionCompleta = "NONE";
         l.url_menu = "NONE";
         l.can_reserve = false;
       },
       {{"Call", "Call"}, {"Phone", "Menu"}},
       "Description"},
      {"business_call_web_maps",
       kBusiness,
       NoCallWebOrAddress,
       {{"Menu", "Call"}, {"OpenNow", "Menu"}},
       "Description"},
      {"tour_header",
       kTour,
       [](core::Lugar& l) { l.HeaderTour = ""; },
       {{"Description", "Header"}},
       "Tours"},
      {"tour_description",
       kTour,
       [](core::Lugar& l) { l.descripcion = "NONE"; },
       {{"Tours", "Description"}},
       "Tours"},
      {"tour_buttons", kTour, NoCallWebOrAddress, {{"OpenNow", "Call"}}, "Tours"},
      // Beside the cover the lines close up within its column; below it nothing moves.
      {"basic_header",
       kBasic,
       [](core::Lugar& l) { l.HeaderTour = ""; },
       {{"Address", "Header"}, {"Call", "Call"}, {"Description", "Description"}},
       "Description"},
      {"basic_address_and_buttons",
       kBasic,
       NoCallWebOrAddress,
       {{"Header", "Header"}, {"Description", "Call"}},
       "Description"},
  };
  auto top = [&](const Screen& s, const std::string& line) {
    return Find(Content(s, line))->rect().WorldRect().top();
  };
  const char* lines[] = {"Call",       "Web",     "Website", "Maps",        "Menu",
                         "Directions", "OpenNow", "Header",  "Hours",       "Phone",
                         "DressCode",  "Prices",  "Address", "Description", "Tours"};
  struct Laid {
    std::vector<std::pair<std::string, float>> tops;
    float content;  // in world units
  };
  auto measure = [&](const Screen& s) {
    Laid laid;
    for (const char* line : lines)
      if (Find(Content(s, line))) laid.tops.emplace_back(line, top(s, line));
    engine::RectTransform& content = Find(Content(s, ""))->rect();
    laid.content = content.size().y * content.WorldScale().y;
    return laid;
  };
  auto at = [](const Laid& laid, const std::string& line) {
    for (const auto& [name, y] : laid.tops)
      if (name == line) return y;
    ADD_FAILURE() << "no line " << line;
    return 0.0f;
  };
  auto open = [&](const Screen& s, const std::function<void(core::Lugar&)>& unset, int id) {
    Open(
        s,
        [&](core::Lugar& l) {
          Everything(l);
          if (unset) unset(l);
        },
        id);
  };
  auto close = [&] {
    Send("BackToHome");
    RunFrames(2);
  };
  int id = kPlaceId;
  for (const EmptyLinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.screen, nullptr, id++);
    const Laid full = measure(c.screen);
    close();
    open(c.screen, c.unset, id++);
    const Laid now = measure(c.screen);
    for (const auto& [line, place_of] : c.moved)
      EXPECT_FLOAT_EQ(at(now, line), at(full, place_of)) << line;
    const float rise = at(now, c.last) - at(full, c.last);
    EXPECT_NEAR(full.content - now.content, rise, 0.01);
    if (c.screen.view == kBusiness.view) {
      EXPECT_NEAR(MapHeight(50), 50, 0.01);
    }
    close();
    // Shown again with every line: the layout as it was.
    open(c.screen, nullptr, id++);
    const Laid again = measure(c.screen);
    for (const auto& [line, y] : full.tops) EXPECT_FLOAT_EQ(at(again, line), y) << line;
    EXPECT_FLOAT_EQ(again.content, full.content);
    if (c.screen.view == kBusiness.view) {
      EXPECT_NEAR(MapHeight(50), 50, 0.01);
    }
    close();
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

// A shown page that nothing touches writes nothing: the log is for what happens, and a line
// each frame would bury it within minutes.
TEST_F(DetailsTest, AnIdlePageWritesNoLogLines) {
  ASSERT_TRUE(StartApp());
  for (const Screen& s : {kBusiness, kTour, kBasic}) {
    Open(s, [](core::Lugar& l) { l.paquete = core::PAQUETE::ORO; });
    RunFrames(30);  // what opening it asks for is written and done
    const std::vector<std::string> before = shell->log().texts();
    RunFrames(300);
    const std::vector<std::string> after = shell->log().texts();
    EXPECT_EQ(
        std::vector<std::string>(after.begin() + static_cast<long>(before.size()), after.end()),
        std::vector<std::string>{})
        << s.view;
    ASSERT_EQ(Script("tap Canvas/" + std::string(s.view) + "/TitleBar/Back"), "");
    RunFrames(5);
  }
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
