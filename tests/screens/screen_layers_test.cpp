// What is drawn above what in the whole app: the header's destination picker above every screen
// that has the header, the video inside its carousel and under the picker, and no map drawn
// by a details screen whose map area is scrolled out of view.

#include <functional>
#include <string>
#include <vector>

#include "engine/draw.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "platform/native_maps.hpp"
#include "platform/video_player.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"
#include "screens/shell/navigation.hpp"
#include "tests/screens/account_fixture.hpp"
#include "tests/screens/content_fixture.hpp"

namespace screens_test {
namespace {

constexpr const char* kOpenPicker = "Canvas/TabBar/Header/OpenBox/Open";
constexpr const char* kFirstDestination = "Canvas/TabBar/Picker/Entry";

class ScreenLayersTest : public AccountTest {
 protected:
  bool EnterHome() {
    return StartUntilShown("MenuPrincipal") && RunUntil([&] { return Header().picker_built(); });
  }
  screens::MenuCiudadRealController& Header() const {
    return *Get<screens::MenuCiudadRealController>("Canvas/TabBar/Header");
  }
  // Opens a made-up place as a list would.
  void OpenPlace(bool tour, bool restaurant,
                 const std::function<void(core::Lugar&)>& fill = nullptr) {
    core::LugarRef place = NewPlace(930001, "Casa Azul");
    place->isTour = tour;
    place->isRestaurant = restaurant;
    place->latitud = 20.6296;
    place->longitud = -87.0739;
    if (fill) fill(*place);
    screens::OpenPlace(place);
  }
  // Index in the draw list of the first item under `prefix`, or the list's size.
  static std::size_t FirstUnder(const std::vector<engine::DrawItem>& items,
                                std::string_view prefix) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].object->path().starts_with(prefix)) return i;
    return items.size();
  }
};

// Every screen shown with the header: the picker opens over it and its entries take the taps.
TEST_F(ScreenLayersTest, ThePickerIsAboveEveryScreenThatHasTheHeader) {
  ASSERT_TRUE(EnterHome());
  struct Row {
    const char* view;
    std::function<void()> reach;
  };
  const std::vector<Row> rows = {
      {"MenuPrincipal", [&] { Send("TabHome"); }},
      {"Favoritos", [&] { Send("TabFavs"); }},
      {"InformationCategories", [&] { Send("TabInfo"); }},
      {"Information",
       [&] {
         Send("TabInfo");
         Send("SelectCategory");
       }},
      {"Promos", [&] { Send("TabPromo"); }},
      {"Legales", [&] { Send("GoToLegales"); }},
      {"MapList", [&] { Send("GoToMaps"); }},
      {"MenuCategory", [&] { Send("SelectCategory"); }},
      {"DetallesCategoria", [&] { Send("SelectCategoryWithoutSubcategory"); }},
      {"DetallesBasic", [&] { OpenPlace(false, false); }},
      {"DetallesTour", [&] { OpenPlace(true, false); }},
      {"DetallesNegocio", [&] { OpenPlace(false, true); }},
      {"MenuPicture",
       [&] {
         OpenPlace(false, true);
         Send("OpenMenu");
       }},
      {"Reservacion",
       [&] {
         OpenPlace(false, true);
         Send("MakeReservation");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    row.reach();
    ASSERT_TRUE(RunUntil([&] { return Shown(row.view); }, 2));
    // The busy overlay lies over everything while tourist information is on its way.
    RunFrames(3);
    ASSERT_TRUE(RunUntil([&] { return RS().query == 0 && runtime->http().in_flight() == 0; }));
    RunFrames(1);
    ASSERT_EQ(Script(std::string("tap ") + kOpenPicker), "");
    RunFrames(2);
    ASSERT_TRUE(Header().isOpen);
    backend().ClearRequestLog();
    // The tap fails when anything of the screen lies over the entry.
    EXPECT_EQ(Script(std::string("tap ") + kFirstDestination), "");
    EXPECT_FALSE(Header().isOpen);
    EXPECT_TRUE(
        RunUntil([&] { return Shown("MenuPrincipal") && !Requests("GETCATEGORIES").empty(); }));
    Header().isOpen = false;
    RunFrames(2);
  }
}

TEST_F(ScreenLayersTest, TheVideoIsDrawnInItsCarouselUnderThePickerAndOnlyWhileItsScreenIsShown) {
  ASSERT_TRUE(EnterHome());
  OpenPlace(false, true);
  ASSERT_TRUE(RunUntil([&] { return Shown("DetallesNegocio"); }, 2));
  core::Carrusel carousel;
  carousel.url_video = backend().base_url() + "videos/video-1.mp4";
  carousel.url_photo1 = std::string("http://127.0.0.1/pictures/none.jpg");
  DM().currentCarrusel = std::make_shared<core::Carrusel>(carousel);
  DM().currentCarruselPlaceId = "930001";
  DM().needUpdateCarrusel = true;
  // Its decoded pictures are drawn.
  ASSERT_TRUE(
      RunUntil([&] { return shell->phone().video.shown() == platform::VideoShown::kPicture; }, 5));
  RunFrames(3);

  const std::string surface = "Canvas/DetallesNegocio/Scroll/Content/Carousel/VideoPanel/Frame";
  auto video_items = [&] {
    std::vector<engine::DrawItem> found;
    for (const engine::DrawItem& item : engine::CollectDrawList(shell->world()))
      if (item.kind == engine::DrawItem::Kind::kRawImage && item.object->path() == surface &&
          static_cast<const engine::RawImage*>(item.widget)->texture)
        found.push_back(item);
    return found;
  };
  std::vector<engine::DrawItem> drawn = video_items();
  ASSERT_EQ(drawn.size(), 1u);
  const auto* frame = static_cast<const engine::RawImage*>(drawn[0].widget);
  EXPECT_EQ(frame->texture->width(), 320);
  EXPECT_EQ(frame->texture->height(), 180);
  const engine::Rect carousel_rect =
      Find("Canvas/DetallesNegocio/Scroll/Content/Carousel")->rect().WorldRect();
  EXPECT_GE(drawn[0].world_rect.y, carousel_rect.y);
  EXPECT_LE(drawn[0].world_rect.top(), carousel_rect.top());
  // Below the header: the header's bar is not covered.
  EXPECT_LE(drawn[0].world_rect.top(), Find("Canvas/TabBar/Header")->rect().WorldRect().y + 0.5f);

  // Its sound starts off; the button on it turns it on and off again.
  const std::string mute = "Canvas/DetallesNegocio/Scroll/Content/Carousel/VideoSurface/Mute";
  auto mute_label = [&] { return Find(mute + "/Label")->GetComponent<engine::Text>()->text; };
  EXPECT_TRUE(shell->phone().video.muted());
  EXPECT_EQ(mute_label(), "SOUND ON");
  ASSERT_EQ(Script("tap " + mute), "");
  RunFrames(1);
  EXPECT_FALSE(shell->phone().video.muted());
  EXPECT_EQ(mute_label(), "MUTE");
  ASSERT_EQ(Script("tap " + mute), "");
  RunFrames(1);
  EXPECT_TRUE(shell->phone().video.muted());

  // The open picker is drawn over it.
  ASSERT_EQ(Script(std::string("tap ") + kOpenPicker), "");
  RunFrames(2);
  const auto items = engine::CollectDrawList(shell->world());
  EXPECT_LT(FirstUnder(items, surface), FirstUnder(items, "Canvas/TabBar/Picker"));
  EXPECT_LT(FirstUnder(items, "Canvas/TabBar/Picker"), items.size());
  ASSERT_EQ(Script("tap Canvas/TabBar/Header/CloseBox/Close"), "");

  // Another screen shown: no video, though the player was not told to stop.
  Send("TabPromo");
  ASSERT_TRUE(RunUntil([&] { return Shown("Promos"); }, 2));
  RunFrames(3);
  EXPECT_TRUE(video_items().empty());
}

// A details screen at its top: its map area is out of view, the map shrunk to a point.
TEST_F(ScreenLayersTest, AMapScrolledOutOfViewDrawsNothing) {
  ASSERT_TRUE(EnterHome());
  // Lines enough to keep the map area below the view: hidden ones take no room.
  OpenPlace(false, true, [](core::Lugar& l) {
    l.telefono1 = "+52 984 555 0101";
    l.webpage = "casa-azul.example";
    l.horario = "9:00 a 18:00";
    l.direccionCompleta = "Calle 5, Tulum";
    l.descripcion = "Una casa azul.";
  });
  ASSERT_TRUE(RunUntil([&] { return Shown("DetallesNegocio"); }, 2));
  platform::NativeMaps& maps = *shell->phone().maps;
  ASSERT_TRUE(RunUntil([&] { return maps.live_views() == 1; }, 2));
  maps.MakeShownMapsReady();
  RunFrames(5);
  const platform::ScreenRect at = maps.views().back()->rect();
  ASSERT_LE(at.width * at.height, 1.0f) << "the map area is expected out of view";
  const auto items = engine::CollectDrawList(shell->world());
  EXPECT_EQ(FirstUnder(items, "Overlay/Maps"), items.size());

  // Scrolled to the end it is drawn, its marker within it.
  ASSERT_EQ(Script("scroll Canvas/DetallesNegocio/Scroll -11"), "");
  RunFrames(6);
  const platform::ScreenRect shown = maps.views().back()->rect();
  ASSERT_GT(shown.height, 1.0f);
  constexpr float kRounding = 1e-3f;  // the view's rectangle goes through the device's floats
  for (const engine::DrawItem& item : engine::CollectDrawList(shell->world())) {
    if (!item.object->path().starts_with("Overlay/Maps")) continue;
    EXPECT_GE(item.world_rect.x, shown.x - kRounding) << item.object->path();
    EXPECT_GE(item.world_rect.y, shown.y - kRounding) << item.object->path();
    EXPECT_LE(item.world_rect.top(), shown.y + shown.height + kRounding) << item.object->path();
  }
}

}  // namespace
}  // namespace screens_test
