// The promotions screen with its full-size view, and the advertising banners: when the
// scheduler opens a panel and of which kind, and what a tap on a banner opens.

#include <string>
#include <vector>

#include "devserver/settings.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/world.hpp"
#include "platform/random.hpp"
#include "screens/content/promos_controller.hpp"
#include "screens/content/publicidad.hpp"
#include "tests/screens/content_fixture.hpp"

namespace screens_test {
namespace {

// Both helpers look their object up again on each call. Full() is also used while the view is
// hidden, so the lookup has to find inactive objects too.
class PromosTest : public ContentTest {
 protected:
  screens::PromosController& Promos() const {
    return *Get<screens::PromosController>("Canvas/Promos");
  }
  engine::SceneObject& Full() const { return *Find("Canvas/Promos/FullPromo"); }
};

TEST_F(PromosTest, ShowsEachPromotionAndItsFullSizeView) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Send("TabPromo");
  // The wait needs both halves: before the reply comes, zero entries would already equal zero
  // promotions and the test would go on too early.
  ASSERT_TRUE(RunUntil(
      [&] { return !DM().promos.empty() && Promos().instancias.size() == DM().promos.size(); }));
  RunFrames(2);
  // The taps below use entries 0 and 1, so two promotions are the least this test can work with.
  ASSERT_GE(DM().promos.size(), 2u);
  ASSERT_FALSE(Requests("GETPROMOS").empty());
  for (std::size_t i = 0; i < DM().promos.size(); ++i) {
    auto* filler = Promos().instancias[i]->GetComponent<screens::PromoPrefabFiller>();
    EXPECT_EQ(filler->promo, DM().promos[i]);
    EXPECT_EQ(filler->nombre->text, DM().promos[i]->nombre.str());
  }
  EXPECT_FALSE(Full().active_self());

  // The second entry is tapped because a view that showed the first promotion whatever was tapped
  // would pass with entry 0.
  Tap(*Promos().instancias[1]);
  EXPECT_EQ(DM().selectedPromo, DM().promos[1]);
  ASSERT_TRUE(Full().active_self());
  auto* full = Full().GetComponent<screens::PromoFullSize>();
  EXPECT_EQ(full->promo, DM().promos[1]);
  // The view opens at once but its picture arrives later, so the texture is waited for rather than
  // checked directly.
  EXPECT_TRUE(RunUntil([&] { return full->image->texture != nullptr; }));
  ASSERT_EQ(Script("tap Canvas/Promos/FullPromo/Close"), "");
  EXPECT_FALSE(Full().active_self());

  // Left open, the view is closed when the screen is shown again.
  Tap(*Promos().instancias[0]);
  ASSERT_TRUE(Full().active_self());
  Send("TabInfo");
  Send("TabPromo");
  EXPECT_FALSE(Full().active_self());
}

TEST_F(PromosTest, AFailedReplyOnALaterShowingKeepsTheEarlierPromotions) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Send("TabPromo");
  ASSERT_TRUE(RunUntil([&] { return !Promos().instancias.empty(); }));
  // Copied before the fault is set, so that the later comparison has the list as the good reply
  // left it.
  const core::PromoList earlier = DM().promos;
  // Reads the names from the entries on the screen, not from DM().promos, so the comparison covers
  // what is drawn.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& entry : Promos().instancias)
      out.push_back(entry->GetComponent<screens::PromoPrefabFiller>()->promo->nombre.str());
    return out;
  };
  const std::vector<std::string> before = names();
  Send("TabInfo");
  RunFrames(2);
  // Set only after the first showing has loaded; a fault from the start would leave no earlier
  // promotions to keep.
  backend().SetFault("GETPROMOS", devserver::Fault{devserver::FaultKind::kHttpStatus});
  Send("TabPromo");
  // One request came from the first showing, the second from this one. The log shows only that it
  // was sent, so some more time passes before the list is compared.
  ASSERT_TRUE(RunUntil([&] { return Requests("GETPROMOS").size() == 2; }));
  Settle(0.3);
  EXPECT_EQ(DM().promos, earlier);
  // A rebuild while shown (a favourites arrival) still draws them.
  DM().needUpdateFavoritos = true;
  RunFrames(3);
  // The cleared flag shows that the arrival was handled, so the names compared next were read
  // after it.
  EXPECT_FALSE(DM().needUpdateFavoritos);
  EXPECT_EQ(names(), before);
}

class BannerTest : public ContentTest {
 protected:
  screens::PublicidadManager& Manager() const {
    return *Get<screens::PublicidadManager>("Canvas/Publicidad");
  }
  engine::SceneObject& Panel(std::string_view name) const {
    return *Find("Canvas/Publicidad/" + std::string(name));
  }
  // Lists the open panels by their own active flag in the fixed order full, quarter, strip, so one
  // comparison tells both which panel is open and that no other is.
  std::vector<std::string> OpenPanels() const {
    std::vector<std::string> open;
    for (const char* name : {"PanelFull", "PanelCuarto", "PanelCintillo"})
      if (Panel(name).active_self()) open.push_back(name);
    return open;
  }
  // Runs until `ticks` more fixed steps have run.
  void RunTicks(int ticks) {
    // Stops half a step early so that rounding can't add a step: from 10.0 with two ticks the
    // target is 10.5 and the wait ends at the first time of at least 10.375. 10.25 is too early,
    // 10.5 ends it. The world must already run at step_, so QuarterSecondSteps comes first.
    const double until = shell->world().clock().fixed_time + ticks * step_;
    RunUntil([&] { return shell->world().clock().fixed_time >= until - step_ / 2; });
  }
  // Fixed steps of a quarter second, so that the timer adds up exactly.
  void QuarterSecondSteps() { shell->world().SetFixedStep(step_); }

  // A quarter is exact in binary floating point, so timer sums can be compared with plain
  // equality.
  double step_ = 0.25;
};

TEST_F(BannerTest, OpensABannerOnlyOnceTheTimerPassesItsTime) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  QuarterSecondSteps();
  screens::PublicidadManager& m = Manager();
  // With this limit two ticks give 0.25 + 0.25 = 0.5, which is not past it; the third gives 0.75,
  // opens a panel and sets the timer back to 0.
  m.time_between_anuncios = 0.5f;
  m.timer = 0;
  RunTicks(2);
  EXPECT_EQ(m.timer, 0.5f);
  EXPECT_TRUE(OpenPanels().empty()) << "a timer at its time opens nothing yet";
  RunTicks(1);
  ASSERT_EQ(OpenPanels().size(), 1u);
  EXPECT_TRUE(m.isOn);
  EXPECT_EQ(m.timer, 0);
  // The timer stands still while a banner is open.
  RunTicks(4);
  EXPECT_EQ(m.timer, 0);
  EXPECT_EQ(OpenPanels().size(), 1u);
  // The draw is not seeded here, so the path uses whichever panel happened to open.
  ASSERT_EQ(Script("tap Canvas/Publicidad/" + OpenPanels().front() + "/Close"), "");
  EXPECT_TRUE(OpenPanels().empty());
  EXPECT_FALSE(m.isOn);
  // Closing lets the timer count from 0 again, so the same two quiet ticks and an opening third
  // are expected.
  RunTicks(2);
  EXPECT_TRUE(OpenPanels().empty());
  RunTicks(1);
  EXPECT_EQ(OpenPanels().size(), 1u);
}

struct KindCase {
  const char* name;
  float full_offset, quarter_offset;  // thresholds relative to the draw
  const char* panel;
  const char* type;
};

class BannerKindTest : public BannerTest, public testing::WithParamInterface<KindCase> {};

// The thresholds are cumulative: below the full screen's, the full screen; below the quarter
// screen's, the quarter screen; otherwise the strip. A draw equal to a threshold is not below.
TEST_P(BannerKindTest, OpensThePanelOfTheDrawAndAsksForItsKind) {
  const KindCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  QuarterSecondSteps();
  const std::uint32_t seed = 20261223;
  // A second generator with the same seed foretells the draw, so the thresholds can be placed
  // around it. This holds only while the scheduler's draw is the first one taken from the device's
  // generator after Seed.
  const float draw = platform::Random(seed).Value();
  shell->phone().device.random.Seed(seed);
  screens::PublicidadManager& m = Manager();
  m.probabilidad_full = draw + c.full_offset;
  m.probabilidad_cuarto = draw + c.quarter_offset;
  // Shorter than one 0.25 step, so a single tick opens the banner.
  m.time_between_anuncios = 0.1f;
  m.timer = 0;
  // Cleared so that the front entry read below was sent after this point and not while the app
  // started.
  backend().ClearRequestLog();
  RunTicks(1);
  // Confirms that the scheduler used the foretold draw; without that the panel checks would prove
  // nothing about the thresholds.
  EXPECT_EQ(m.rand, draw);
  EXPECT_EQ(OpenPanels(), std::vector<std::string>{c.panel});
  ASSERT_TRUE(RunUntil([&] { return !Requests("GETPUBLICIDAD").empty(); }));
  const devserver::LoggedRequest sent = Requests("GETPUBLICIDAD").front();
  EXPECT_EQ(FieldOf(sent, "PUBLICIDAD_TYPE"), c.type);
  ASSERT_EQ(sent.fields.size(), 3u) << "no destination fields";
  // The backend's banner of that kind arrives in the panel's widget.
  auto* widget = Panel(c.panel).Find("Banner")->GetComponent<engine::RawImage>();
  EXPECT_TRUE(RunUntil([&] { return widget->texture != nullptr; }));
}

// An offset of -0.5 puts the full-screen threshold under the draw, so the quarter threshold
// decides alone: +0.05 opens PanelCuarto, while 0 and -0.1 leave the strip.
INSTANTIATE_TEST_SUITE_P(Draws, BannerKindTest,
                         testing::Values(KindCase{"BelowFull", 0.05f, 1.0f, "PanelFull", "2"},
                                         KindCase{"EqualToFull", 0, 1.0f, "PanelCuarto", "1"},
                                         KindCase{"BelowQuarter", -0.5f, 0.05f, "PanelCuarto", "1"},
                                         KindCase{"EqualToQuarter", -0.5f, 0, "PanelCintillo", "0"},
                                         KindCase{"AboveBoth", -0.5f, -0.1f, "PanelCintillo", "0"}),
                         [](const auto& info) { return info.param.name; });

struct TapCase {
  const char* name;
  int lugarID;
  core::OptionalText webpage, urlPhoto;
  const char* line;    // logged by the tap; nullptr: nothing happens
  const char* opened;  // the web page opened, if any
};

class BannerTapTest : public BannerTest, public testing::WithParamInterface<TapCase> {};

TEST_P(BannerTapTest, OpensWhatTheBannerLeadsTo) {
  const TapCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  auto banner = std::make_shared<core::Publicidad>();
  banner->url = "";
  banner->lugarID = c.lugarID;
  banner->webpage = c.webpage;
  // The backend's address is known only at run time, so the table holds the marker PHOTO and the
  // real address is put in here. Other values, also an absent one, pass through unchanged.
  const std::string photo = backend().base_url() + "pictures/banner-3-photo.jpg";
  banner->urlPhoto = c.urlPhoto == "PHOTO" ? core::OptionalText(photo) : c.urlPhoto;
  // The banner has to be in place before the panel is shown, since the widget takes the current
  // banner once it is on display.
  DM().currentPublicidad = banner;
  Panel("PanelCintillo").SetActive(true);
  // The panel was opened by hand, so the scheduler is told that a banner is open; its timer then
  // stands still and no second panel gets in the way.
  Manager().isOn = true;
  RunFrames(2);
  auto* filler = Panel("PanelCintillo").Find("Banner")->GetComponent<screens::PublicidadFiller>();
  ASSERT_EQ(filler->publicidad, banner);
  EXPECT_TRUE(banner->updated);
  backend().ClearRequestLog();
  const std::size_t links = Opened().size();
  ASSERT_EQ(Script("tap Canvas/Publicidad/PanelCintillo/Banner"), "");
  EXPECT_TRUE(OpenPanels().empty()) << "a tapped banner closes";
  // Checks all three lines, so the expected one must be logged and the other two must not; with a
  // null line none may appear.
  for (const char* line : {"1", "2", "3"})
    EXPECT_EQ(LoggedLine(line), c.line && std::string(c.line) == line) << line;
  // The condition is never true, so this runs the full time and gives an unwanted request the
  // chance to show up.
  RunUntil([] { return false; }, 0.3);
  const auto places = Requests("GETPLACE");
  if (c.line && std::string(c.line) == "1") {
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(FieldOf(places.front(), "PLACEID"), std::to_string(c.lugarID));
  } else {
    EXPECT_TRUE(places.empty());
  }
  // Counted against the number before the tap, so a case without a page also proves that nothing
  // was opened.
  EXPECT_EQ(Opened().size(), links + (c.opened ? 1 : 0));
  if (c.opened) {
    EXPECT_EQ(Opened().back(), c.opened);
  }
  engine::SceneObject& viewer = *Find("Canvas/Publicidad/Viewer");
  EXPECT_EQ(viewer.active_self(), c.line && std::string(c.line) == "3");
  if (viewer.active_self()) {
    auto* picture = viewer.Find("Picture")->GetComponent<engine::RawImage>();
    EXPECT_TRUE(RunUntil([&] { return picture->texture != nullptr; }));
    ASSERT_EQ(Script("tap Canvas/Publicidad/Viewer/Close"), "");
    EXPECT_FALSE(viewer.active_self());
  }
}

// The place wins over the web page and the page over the picture. PictureAfterDefault falls
// through twice: id 0 is no place and "default" is no page, so the photo opens and "3" is logged.
INSTANTIATE_TEST_SUITE_P(
    Taps, BannerTapTest,
    testing::Values(TapCase{"Place", 15, "default", std::nullopt, "1", nullptr},
                    TapCase{"PlaceBeforeWeb", 15, "https://a.example", "PHOTO", "1", nullptr},
                    TapCase{"WebPage", -1, "https://festival.example.mx/", "PHOTO", "2",
                            "https://festival.example.mx/"},
                    TapCase{"WebPageWithoutScheme", 0, "www.paseo.example", "", "2",
                            "https://www.paseo.example"},
                    TapCase{"Picture", -1, "NONE", "PHOTO", "3", nullptr},
                    TapCase{"PictureAfterDefault", 0, "default", "PHOTO", "3", nullptr},
                    TapCase{"Nothing", 0, "default", "", nullptr, nullptr},
                    TapCase{"NothingAtAll", -1, "NONE", std::nullopt, nullptr, nullptr},
                    TapCase{"EmptyWebPage", -1, "", "", nullptr, nullptr}),
    [](const auto& info) { return info.param.name; });

// A banner is taken once, by the first shown banner widget; a tap before any banner does
// nothing.
TEST_F(BannerTest, EachBannerIsTakenOnce) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  auto* strip = Panel("PanelCintillo").Find("Banner")->GetComponent<screens::PublicidadFiller>();
  auto* quarter = Panel("PanelCuarto").Find("Banner")->GetComponent<screens::PublicidadFiller>();
  // Marks the current banner as already taken, so the strip shown next finds nothing to take.
  DM().currentPublicidad->updated = true;
  Panel("PanelCintillo").SetActive(true);
  Manager().isOn = true;
  RunFrames(2);
  EXPECT_FALSE(strip->publicidad);
  // Called on the widget itself, which holds no banner at this point; the tap must cope with that
  // and ask for no place.
  strip->Tap();
  EXPECT_TRUE(Requests("GETPLACE").empty());
  auto banner = std::make_shared<core::Publicidad>();
  DM().currentPublicidad = banner;
  Panel("PanelCuarto").SetActive(true);
  RunFrames(2);
  EXPECT_TRUE(banner->updated);
  // Unequal booleans mean that exactly one widget holds the banner. Which one is left open, as it
  // depends on the order in which the widgets run.
  EXPECT_NE(strip->publicidad == banner, quarter->publicidad == banner);
}

}  // namespace
}  // namespace screens_test
