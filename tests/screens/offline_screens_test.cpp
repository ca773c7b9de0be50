// Working without a network, through the layouts: the offline bar under the header, the retry
// where a screen's content would be, the entry screen's no-connection message, the network's
// return, and a tile's picture tried again when it is shown.

#include "backend/request_system.hpp"
#include "devserver/server.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"
#include "platform/device.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/favoritos_controller.hpp"
#include "screens/catalogue/subcategory_slider_filler.hpp"
#include "screens/content/detail_screen.hpp"
#include "screens/content/information_categories_controller.hpp"
#include "screens/content/promos_controller.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/map_list_controller.hpp"
#include "screens/shell/menu_category_controller.hpp"
#include "screens/shell/menu_controller.hpp"
#include "screens/shell/navigation.hpp"
#include "tests/screens/content_fixture.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

// Each test makes a request fail or takes the network away, then checks what the screen draws and
// what the backend was asked. The fixtures' SetUp only fills in options; the test calls StartApp
// itself, sets faults on the backend before the action that sends the request, and drives the app
// with events and taps. Waiting goes through RunUntil, and Settle then leaves time for extra
// requests to show up. Request counts are taken before an action and compared after it, so a check
// for one more proves that the request was neither missed nor sent twice.
constexpr platform::LocalDateTime kSaved{2026, 12, 24, 14, 5, 0};

// Keeps the fields in the order they were logged, repeats included, so comparing two results
// checks names, values and order at once.
std::vector<std::pair<std::string, std::string>> FormOf(const devserver::LoggedRequest& r) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const auto& f : r.fields) fields.emplace_back(f.name, f.value);
  return fields;
}

// One language run of the suite: name becomes the test's suffix, lang goes into the app's options,
// and bar and retry are the exact texts expected on screen.
struct Language {
  const char* name;
  const char* lang;
  const char* bar;
  const char* retry;
};

// GoogleTest finds this through the parameter's namespace and prints the language's name in
// failures; without it the struct would be shown as raw bytes.
void PrintTo(const Language& l, std::ostream* os) {
  *os << l.name;
}

// Both bar texts spell out kSaved: month 12, day 24, 14:05 reads "Dec 24, 14:05" in English and
// "24 dic 14:05" in Spanish. A change to kSaved has to be carried into both.
const Language kLanguages[] = {
    {"English", "en", "Offline · saved Dec 24, 14:05", "Couldn't load · Retry"},
    {"Spanish", "es", "Sin conexión · datos del 24 dic 14:05", "No se pudo cargar · Reintentar"},
};

class OfflineScreensTest : public DirectoryTest, public testing::WithParamInterface<Language> {
 protected:
  // The language and the setting are chosen here because the app has not started yet; every test
  // in this suite starts it afterwards.
  void SetUp() override {
    DirectoryTest::SetUp();
    options.settings.push_back("offline_replies=true");
    options.lang = GetParam().lang;
  }
  platform::Device& Device() { return shell->phone().device; }
  // False for an object that does not exist as well as for one hidden by itself or by a parent, so
  // a negative check alone does not prove that the path is right.
  bool Active(std::string_view path) const {
    const engine::SceneObject* object = Find(path);
    return object && object->active_in_hierarchy();
  }
  std::string TextAt(std::string_view path) const {
    auto* text = Get<engine::Text>(path);
    return text ? text->text : "<none>";
  }
  // Dereferences without a check, so it may only be called once the app has started with the
  // home's layout.
  screens::MenuController& Home() const {
    return *Get<screens::MenuController>("Canvas/MenuPrincipal");
  }
  // A start whose categories fail with nothing kept, up to the home's message.
  bool StartWithFailedCategories() {
    devserver::Fault down;
    down.kind = devserver::FaultKind::kHttpStatus;
    if (!StartApp()) return false;
    // The fault goes in before NewLogin, whose categories are the ones meant to fail. GETSTATES is
    // left alone, so there are destinations to log in to.
    backend().SetFault("GETCATEGORIES", down);
    RS().GetStates();
    // At least three destinations are needed because the tests built on this start pick indices 1
    // and 2.
    if (!RunUntil([&] { return DM().allEstados.size() >= 3; })) return false;
    RS().NewLogin("30", "Mexico", "Other");
    return RunUntil([&] { return Active("Canvas/MenuPrincipal/Retry"); });
  }
};

TEST_P(OfflineScreensTest, TheBarShowsKeptRepliesUntilTheNetworkReturnsAndTheHomeAsksAgainOnce) {
  ASSERT_TRUE(StartApp());
  // The clock is set before the home is entered, so the replies kept on the way carry the time
  // that the bar is later expected to show.
  Device().clock.Set(kSaved);
  ASSERT_TRUE(EnterHome());
  RunFrames(2);
  EXPECT_FALSE(Active("Canvas/TabBar/OfflineBar")) << "live replies are not kept ones";

  Device().reachability = platform::Reachability::NotReachable;
  RunFrames(1);
  // With false the reply does not move to the home, unlike the true that a picker choice passes.
  RS().GetCategories(false);  // as the destination header asks
  RunFrames(2);
  ASSERT_TRUE(Active("Canvas/TabBar/OfflineBar"));
  EXPECT_EQ(TextAt("Canvas/TabBar/OfflineBar/Label"), GetParam().bar);
  EXPECT_FALSE(Home().categoryInstances.empty()) << "the kept categories draw their tiles";
  EXPECT_FALSE(Active("Canvas/MenuPrincipal/Retry")) << "something was kept";

  // The bar covers nothing that takes taps, such as the search field under the header.
  EXPECT_EQ(Script("tap Canvas/MenuPrincipal/Search/SearchBar/Field"), "");
  RunFrames(2);

  // Counted while still offline, so the request made by the offline call above is not mistaken for
  // the one sent on the network's return.
  const std::size_t asked = Requests("GETCATEGORIES").size();
  Device().reachability = platform::Reachability::LocalNetwork;
  EXPECT_TRUE(RunUntil([&] { return !Active("Canvas/TabBar/OfflineBar"); }, 5));
  // The extra second gives a second, unwanted request time to arrive; without it the exact count
  // below could pass too early.
  Settle(1);
  EXPECT_EQ(Requests("GETCATEGORIES").size(), asked + 1);
}

TEST_P(OfflineScreensTest, AFailureWithNothingKeptOffersARetryThatSendsTheSameRequestAgain) {
  devserver::Fault down;
  down.kind = devserver::FaultKind::kHttpStatus;
  ASSERT_TRUE(StartApp());
  // Only the categories fail, and no earlier request for them has succeeded in this test, so there
  // is no kept reply to fall back on.
  backend().SetFault("GETCATEGORIES", down);
  RS().GetStates();
  ASSERT_TRUE(RunUntil([&] { return !DM().allEstados.empty(); }));
  RS().NewLogin("30", "Mexico", "Other");
  ASSERT_TRUE(RunUntil([&] { return Active("Canvas/MenuPrincipal/Retry"); }));
  EXPECT_EQ(TextAt("Canvas/MenuPrincipal/Retry/Label"), GetParam().retry);
  EXPECT_TRUE(Home().categoryInstances.empty());
  EXPECT_FALSE(Active("Canvas/TabBar/OfflineBar")) << "nothing kept is shown";

  // A copy of the log from before the tap: its last entry is the failed form that the retry has to
  // match, and its size is the base for the count.
  const auto before = Requests("GETCATEGORIES");
  ASSERT_FALSE(before.empty());
  // Cleared before the tap, so that the retry itself can succeed.
  backend().ClearFaults();
  Tap(*Find("Canvas/MenuPrincipal/Retry"));
  EXPECT_TRUE(RunUntil([&] { return !Home().categoryInstances.empty(); }, 5));
  EXPECT_FALSE(Active("Canvas/MenuPrincipal/Retry"));
  const auto after = Requests("GETCATEGORIES");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(FormOf(after.back()), FormOf(before.back())) << "the retry sends the same form";
}

// The message belongs to what failed: once the categories come another way (another
// destination picked, or the home asking again when the detection ends), it goes and the tiles
// take taps.
TEST_P(OfflineScreensTest, TheHomesRetryGoesOnceTheCategoriesComeAnotherWay) {
  ASSERT_TRUE(StartWithFailedCategories());
  devserver::Fault down;
  down.kind = devserver::FaultKind::kHttpStatus;
  const std::string retry = "Canvas/MenuPrincipal/Retry";
  // Each way comes from a failure for a destination with nothing kept.
  struct Way {
    const char* name;
    std::size_t destination;
    bool picked;  // through the picker, else the home asking again
  } const ways[] = {{"another destination", 1, true}, {"asked again", 2, false}};
  // The first way starts from the failure that StartWithFailedCategories left on screen. The
  // second has to make its own, because the first pass cleared the faults and loaded its
  // categories.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (!way.picked) {
      backend().SetFault("GETCATEGORIES", down);
      // Index 2 has not been asked for successfully before, so its failure finds nothing kept and
      // the message comes up again.
      DM().selectedEstado = DM().allEstados[way.destination];
      RS().GetCategories(false);
      ASSERT_TRUE(RunUntil([&] { return Active(retry); }));
    }
    backend().ClearFaults();
    // Taken after the failing request, so the wait below ends only on the request that is meant to
    // succeed.
    const std::size_t asked = Requests("GETCATEGORIES").size();
    DM().selectedEstado = DM().allEstados[way.destination];
    RS().GetCategories(way.picked);
    ASSERT_TRUE(RunUntil([&] { return Requests("GETCATEGORIES").size() > asked; }, 5));
    Settle(1);
    ASSERT_FALSE(Home().categoryInstances.empty());
    EXPECT_FALSE(Active(retry));
    ASSERT_FALSE(DM().categorias.empty());
    // Script answers with an empty string on success. Tapping a tile by its name shows that the
    // message no longer stands in the way of taps.
    EXPECT_EQ(Script("tap-text " + DM().categorias.front()->name.str()), "");
    // The tap may have left the home, so the next way starts from it again.
    ASSERT_TRUE(Send("GoToMenuPrincipal"));
    RunFrames(2);
  }
}

// A retry asks with the form the screen would send now: the destination shown, not the one
// the failure was sent for.
TEST_P(OfflineScreensTest, TheRetryAsksForTheDestinationShownNow) {
  ASSERT_TRUE(StartWithFailedCategories());
  // The destination name that the failed request carried, read from the backend's log rather than
  // from the app's state.
  const std::string failed_for = FieldOf(Requests("GETCATEGORIES").back(), "CITY");

  backend().ClearFaults();
  // Only the selection changes and no request is sent, so the message stays up and the tap is what
  // asks for the new destination.
  DM().selectedEstado = DM().allEstados[1];
  const std::string now = RS().getCurrentState();
  // If both destinations had the same name, the CITY check at the end would pass even for a retry
  // that repeated the old form.
  ASSERT_NE(now, failed_for);
  Tap(*Find("Canvas/MenuPrincipal/Retry"));
  ASSERT_TRUE(RunUntil([&] { return !Home().categoryInstances.empty(); }, 5));
  EXPECT_EQ(FieldOf(Requests("GETCATEGORIES").back(), "CITY"), now);
  EXPECT_EQ(FieldOf(Requests("GETCATEGORIES").back(), "CITYID"),
            std::to_string(DM().selectedEstado->id));
}

// A picker choice made offline is answered from the kept reply, which moves to the home; asked
// again when the network returns, with the home still shown, it does not move there again.
TEST_P(OfflineScreensTest, APickerChoiceMadeOfflineGoesHomeOnce) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  ASSERT_GE(DM().allEstados.size(), 2u);
  const core::EstadoRef first = DM().selectedEstado;
  // A second destination is loaded while online, so that going back to the first one offline is a
  // real change of choice. The first one's reply was kept when the home was entered.
  DM().selectedEstado = DM().allEstados[1];
  RS().GetCategories(true);  // as the picker asks
  Settle(1);
  ASSERT_TRUE(Shown("MenuPrincipal"));

  Device().reachability = platform::Reachability::NotReachable;
  RunFrames(1);
  auto went_home = [&] {
    int n = 0;
    // Adds one for each log line that is exactly this event. Callers compare two counts, so moves
    // made earlier in the test do not matter.
    for (const auto& line : shell->log().lines()) n += line.text == "GoToMenuPrincipal";
    return n;
  };
  const int before = went_home();
  DM().selectedEstado = first;
  RS().GetCategories(true);
  RunFrames(2);
  ASSERT_EQ(went_home(), before + 1) << "the kept reply goes home";
  // The history is noted as well as the event count: a second move home would have to leave both
  // unchanged to go unnoticed.
  const std::size_t history = shell->navigator().history_size();
  const std::size_t asked = Requests("GETCATEGORIES").size();

  Device().reachability = platform::Reachability::LocalNetwork;
  ASSERT_TRUE(RunUntil([&] { return Requests("GETCATEGORIES").size() == asked + 1; }, 5));
  // The request having been logged does not mean its reply has been handled; a wrong second move
  // home would come with the reply, so the checks wait for it.
  Settle(1);
  EXPECT_EQ(went_home(), before + 1);
  EXPECT_EQ(shell->navigator().history_size(), history);
  EXPECT_TRUE(Shown("MenuPrincipal"));
}

TEST_P(OfflineScreensTest, ATileWhosePictureFailedTriesAgainWhenShown) {
  devserver::Fault broken;
  broken.kind = devserver::FaultKind::kHttpStatus;
  ASSERT_TRUE(StartApp());
  // Set before the home is entered, so the tiles' first attempt at their pictures is the one that
  // fails.
  backend().SetFault("PICTURES", broken);
  ASSERT_TRUE(EnterHome());
  Settle(1);
  ASSERT_FALSE(Home().categoryInstances.empty());
  // The same tile, not one of a later rebuild.
  const engine::Ref<engine::RawImage> photo =
      Home().categoryInstances.front()->GetComponent<screens::CategoryFiller>()->photo;
  ASSERT_TRUE(photo);
  ASSERT_FALSE(photo->texture) << "the picture was to fail";

  backend().ClearFaults();
  // The backend already works again during this second. The texture staying empty shows that the
  // later success comes from showing the tile, not from a retry on a timer.
  Settle(1);
  ASSERT_FALSE(photo->texture) << "nothing tries again while the tile stays shown";
  // Going to the favourites hides the home, and TabHome shows it again; that is the showing the
  // tile should react to.
  ASSERT_TRUE(Send("TabFavs"));
  RunFrames(2);
  ASSERT_TRUE(Send("TabHome"));
  // The reference is tested before it is read, and it is the same tile's picture that must arrive,
  // so a picture on a newly built tile would not count.
  EXPECT_TRUE(RunUntil([&] { return photo && photo->texture != nullptr; }, 5));
}

// The suffix comes from the language's name, so it has to stay unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Languages, OfflineScreensTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The other screens that ask the backend for their content: each shows the retry where its
// content would be when its request failed with nothing kept.
class OfflineRetryTest;
// One screen and the request that fails on it. open runs with the fault already set and must still
// return true, since it reports only that the screen was reached; content tells whether what the
// request brings is drawn. Both take the fixture, which is why it is declared ahead of this
// struct.
struct RetryScreen {
  const char* view;
  const char* action;  // the request that fails
  std::function<bool(OfflineRetryTest&)> open;
  std::function<bool(const OfflineRetryTest&)> content;
  const char* retry = nullptr;  // the message's object; none: the screen's own "Retry"
};

void PrintTo(const RetryScreen& s, std::ostream* os) {
  *os << s.view;
}

// Runs one test body over the rows of kRetryScreens. Its helpers are public because the lambdas in
// that table call them from outside the class.
class OfflineRetryTest : public ContentTest, public testing::WithParamInterface<RetryScreen> {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The rows open directory screens and the map list besides the content screens, so their
    // layouts are added too, before the app starts.
    for (const std::string& file : DirectoryLayouts()) AddLayout(file);
    AddLayout("MapList.layout.json");
    options.settings.push_back("offline_replies=true");
  }

 public:
  // A place of the destination's catalogue, as the detail screen of `view` shows it.
  bool OpenDetails(std::string_view view) {
    const core::LugarList places = LoadPlaces();
    if (places.empty()) return false;
    // A copy, so that setting the flags below leaves the catalogue's shared place as it was.
    auto place = std::make_shared<core::Lugar>(*places.front());
    // The flags follow the view: DetallesTour sets the first, DetallesNegocio the second, and
    // DetallesBasic leaves both false.
    place->isTour = view == "DetallesTour";
    place->isRestaurant = view == "DetallesNegocio";
    // Remembered so that CarouselOfShownPlace can tell this place's carousel from one of another
    // place.
    shown_place_ = std::to_string(place->id);
    return OpenPlace(place, view);
  }
  bool OpenSubcategories() {
    RS().GetCategories(false);
    if (!RunUntil([&] { return !DM().categorias.empty(); })) return false;
    for (const core::CategoriaRef& c : DM().categorias) {
      // Takes the first category that has subcategories, since the others would not lead to
      // MenuCategory's content. With none in the list the function returns false and the test
      // fails at its open step.
      if (!c->has_subcategories) continue;
      DM().selectedCategoria = c;
      return Send("SelectCategory") && Shown("MenuCategory");
    }
    return false;
  }
  bool CarouselOfShownPlace(std::string_view view) const {
    const auto* screen = Get<screens::DetailScreen>("Canvas/" + std::string(view));
    // The empty check matters: with no place opened, an empty id on both sides would otherwise
    // count as a match.
    return screen && !shown_place_.empty() && screen->carrusel_place() == shown_place_;
  }
  // Dereferences without a check, so the view must be in the added layouts and hold a controller
  // of type T.
  template <class T>
  const T& Controller(std::string_view view) const {
    return *Get<T>("Canvas/" + std::string(view));
  }
  bool Active(const std::string& path) const {
    const engine::SceneObject* object = Find(path);
    return object && object->active_in_hierarchy();
  }
  using RuntimeTest::Requests;
  using RuntimeTest::Send;

 private:
  std::string shown_place_;
};

// MenuCategory has two rows because it makes two requests that can fail separately: the
// subcategories, with the screen's own message, and a strip's places, with a message inside that
// strip.
const RetryScreen kRetryScreens[] = {
    {"MenuCategory", "GETSUBCATEGORIES", [](OfflineRetryTest& t) { return t.OpenSubcategories(); },
     [](const OfflineRetryTest& t) {
       // The filler pointer is tested before its list, so a screen that has not set it up counts
       // as having no content.
       const auto& menu = t.Controller<screens::MenuCategoryController>("MenuCategory");
       return menu.SSF && !menu.SSF->instancias.empty();
     }},
    // A strip's own message, where its content would be, while the subcategories came.
    {"MenuCategory", "GETPLACESBYPROMOTION",
     [](OfflineRetryTest& t) { return t.OpenSubcategories(); },
     [](const OfflineRetryTest& t) {
       const auto& menu = t.Controller<screens::MenuCategoryController>("MenuCategory");
       return menu.recomendationSlider && !menu.recomendationSlider->instancias.empty();
     },
     "Canvas/MenuCategory/Scroll/Content/Recommendations/Retry"},
    {"DetallesNegocio", "GETCARROUSEL",
     [](OfflineRetryTest& t) { return t.OpenDetails("DetallesNegocio"); },
     [](const OfflineRetryTest& t) { return t.CarouselOfShownPlace("DetallesNegocio"); }},
    {"DetallesTour", "GETCARROUSEL",
     [](OfflineRetryTest& t) { return t.OpenDetails("DetallesTour"); },
     [](const OfflineRetryTest& t) { return t.CarouselOfShownPlace("DetallesTour"); }},
    {"DetallesBasic", "GETCARROUSEL",
     [](OfflineRetryTest& t) { return t.OpenDetails("DetallesBasic"); },
     [](const OfflineRetryTest& t) { return t.CarouselOfShownPlace("DetallesBasic"); }},
    {"Promos", "GETPROMOS", [](OfflineRetryTest& t) { return t.Send("TabPromo"); },
     [](const OfflineRetryTest& t) {
       return !t.Controller<screens::PromosController>("Promos").instancias.empty();
     }},
    {"InformationCategories", "GETCATEGORIESINFOTOURIST",
     [](OfflineRetryTest& t) { return t.Send("TabInfo"); },
     [](const OfflineRetryTest& t) {
       return !t.Controller<screens::InformationCategoriesController>("InformationCategories")
                   .categoryInstances.empty();
     }},
    {"MapList", "GETMAPS", [](OfflineRetryTest& t) { return t.Send("GoToMaps"); },
     [](const OfflineRetryTest& t) {
       return !t.Controller<screens::MapListController>("MapList").instancias.empty();
     }},
};

TEST_P(OfflineRetryTest, AFailedRequestWithNothingKeptShowsTheRetryWhichSendsTheSameFormAgain) {
  const RetryScreen& screen = GetParam();
  // Without a path of its own a row uses the screen's message, so Promos gives
  // "Canvas/Promos/Retry".
  const std::string retry =
      screen.retry ? screen.retry : std::string("Canvas/") + screen.view + "/Retry";
  devserver::Fault down;
  down.kind = devserver::FaultKind::kHttpStatus;
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  // Set after signing in and before the screen opens, so the screen's first request is the one
  // that fails.
  backend().SetFault(screen.action, down);
  ASSERT_TRUE(screen.open(*this));
  ASSERT_TRUE(RunUntil([&] { return Active(retry); }, 5));
  Settle(1);  // the screen's other requests land too
  EXPECT_EQ(Get<engine::Text>(retry + "/Label")->text, "Couldn't load · Retry");
  EXPECT_FALSE(screen.content(*this));
  if (screen.retry) {
    // For the strip row the screen's main request succeeded, so a message over the whole screen
    // would hide content that did come.
    EXPECT_FALSE(Active(std::string("Canvas/") + screen.view + "/Retry"))
        << "the screen's own content came";
  }

  const auto before = Requests(screen.action);
  // Guards the call to back() below, and shows that the screen really sent the request whose
  // failure is being tested.
  ASSERT_FALSE(before.empty());
  backend().ClearFaults();
  Tap(*Find(retry));
  EXPECT_TRUE(RunUntil([&] { return screen.content(*this); }, 5));
  EXPECT_FALSE(Active(retry));
  const auto after = Requests(screen.action);
  ASSERT_EQ(after.size(), before.size() + 1) << "sent once again";
  EXPECT_EQ(FormOf(after.back()), FormOf(before.back())) << "the retry sends the same form";
}

INSTANTIATE_TEST_SUITE_P(Screens, OfflineRetryTest, testing::ValuesIn(kRetryScreens),
                         [](const auto& info) {
                           // MenuCategory appears twice in the table and GoogleTest refuses
                           // duplicate names, so the row with its own message becomes
                           // MenuCategoryStrip.
                           return std::string(info.param.view) + (info.param.retry ? "Strip" : "");
                         });

// The favourites screen asks once per category: each strip shows its own request's failure, and
// its retry asks again for that category alone.
class OfflineFavouriteStripsTest : public OfflineRetryTest {
 protected:
  // A snapshot of one strip. The pointers belong to the scene and are good only until the strips
  // are rebuilt, so Strips is called again after a reply instead of keeping old results.
  struct Strip {
    std::string category;
    engine::SceneObject* retry;
    engine::SceneObject* empty;
  };
  std::vector<Strip> Strips() const {
    std::vector<Strip> strips;
    for (const auto& strip : Get<screens::FavoritosController>("Canvas/Favoritos")->instancias) {
      const auto* filler = strip->GetComponent<screens::CategorySliderFiller>();
      // A strip without a filler or a category gets an empty id, which matches no real category in
      // later lookups.
      strips.push_back({filler && filler->categoria ? std::to_string(filler->categoria->id) : "",
                        strip->Find("Retry"), strip->Find("Empty")});
    }
    return strips;
  }
  // Accepts null, so a strip that lacks the object counts as not showing it.
  static bool Up(const engine::SceneObject* o) { return o && o->active_in_hierarchy(); }
  // A visitor scrolls the strip into view, then taps its message.
  void TapInView(const engine::SceneObject& retry) {
    Get<engine::ScrollRect>("Canvas/Favoritos/Scroll")->Reveal(retry.rect().WorldRect());
    RunFrames(1);
    Tap(retry);
  }
  // Opens the favourites with GETFAVORITOS failing `failures` times (-1: until cleared).
  bool OpenFailing(int failures) {
    RS().GetCategories(false);
    // Two categories are the least that allow one strip to fail while another gets its places.
    if (!RunUntil([&] { return DM().categorias.size() >= 2; })) return false;
    devserver::Fault down;
    down.kind = devserver::FaultKind::kHttpStatus;
    down.remaining = failures;
    backend().SetFault("GETFAVORITOS", down);
    // Counted before the tab opens, so the wait below covers just this showing's requests.
    sent_before_ = Requests("GETFAVORITOS").size();
    if (!Send("TabFavs")) return false;
    const std::size_t count = DM().categorias.size();
    return RunUntil([&] {
             // Waits for one strip and one request per category: with 3 categories and 5 earlier
             // requests, for 3 strips and a total of 8. The comma expression then settles for a
             // second and gives true, but only if the wait succeeded.
             return Strips().size() == count &&
                    Requests("GETFAVORITOS").size() == sent_before_ + count;
           }) &&
           (Settle(1), true);
  }
  std::size_t sent_before_ = 0;
};

// The fixture inherits a parameter interface but is used with TEST_F, so nothing here or in its
// SetUp may call GetParam.
TEST_F(OfflineFavouriteStripsTest, OnlyTheStripWhoseRequestFailedShowsTheRetry) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  // One failure hits whichever request arrives first. The test does not assume which category that
  // is and looks for the strip showing the message.
  ASSERT_TRUE(OpenFailing(1));
  std::vector<Strip> strips = Strips();
  const auto failed =
      std::find_if(strips.begin(), strips.end(), [](const Strip& s) { return Up(s.retry); });
  ASSERT_NE(failed, strips.end()) << "the failed strip shows no message";
  EXPECT_EQ(failed->retry->GetComponentInChildren<engine::Text>()->text, "Couldn't load · Retry");
  EXPECT_FALSE(Up(failed->empty)) << "a failure is not an empty list";
  for (const Strip& s : strips) {
    if (&s == &*failed) continue;
    EXPECT_FALSE(Up(s.retry)) << "strip " << s.category << " got its places";
  }

  const std::string category = failed->category;
  const std::size_t before = Requests("GETFAVORITOS").size();
  TapInView(*failed->retry);
  ASSERT_TRUE(RunUntil([&] { return Requests("GETFAVORITOS").size() > before; }, 5));
  Settle(0.5);
  EXPECT_TRUE(RunUntil(
      [&] {
        // Read afresh on each try, because the reply rebuilds the strips and the earlier pointers
        // no longer describe them.
        const std::vector<Strip> now = Strips();
        return std::none_of(now.begin(), now.end(), [](const Strip& s) { return Up(s.retry); });
      },
      5));
  const auto after = Requests("GETFAVORITOS");
  ASSERT_EQ(after.size(), before + 1) << "sent once again";
  // Together with the count this shows that the retry asked for the failed category alone rather
  // than for the whole screen.
  EXPECT_EQ(FieldOf(after.back(), "CATEGORY_ID"), category);
}

TEST_F(OfflineFavouriteStripsTest, EachFailedStripKeepsItsRetryUntilItsOwnRequestComes) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  // Every category's request fails until the faults are cleared, so all strips start with their
  // message.
  ASSERT_TRUE(OpenFailing(-1));
  std::vector<std::string> categories;
  for (const Strip& s : Strips()) {
    EXPECT_TRUE(Up(s.retry)) << "strip " << s.category;
    // The ids are kept instead of the objects, as they still identify a strip after a rebuild.
    categories.push_back(s.category);
  }
  // A reply rebuilds the strips: each is found again by its category.
  auto retry_of = [&](const std::string& category) -> engine::SceneObject* {
    for (const Strip& s : Strips())
      if (s.category == category) return s.retry;
    return nullptr;
  };

  // Cleared once for the whole loop; the strips not yet tapped keep their message because of their
  // old failure, not a new one.
  backend().ClearFaults();
  for (std::size_t tapped = 0; tapped < categories.size(); ++tapped) {
    SCOPED_TRACE(categories[tapped]);
    const std::size_t before = Requests("GETFAVORITOS").size();
    ASSERT_TRUE(retry_of(categories[tapped]));
    TapInView(*retry_of(categories[tapped]));
    ASSERT_TRUE(RunUntil([&] { return Requests("GETFAVORITOS").size() > before; }, 5));
    Settle(0.5);
    EXPECT_FALSE(Up(retry_of(categories[tapped])));
    const auto after = Requests("GETFAVORITOS");
    ASSERT_EQ(after.size(), before + 1) << "only the tapped strip asks again";
    EXPECT_EQ(FieldOf(after.back(), "CATEGORY_ID"), categories[tapped]);
    // With categories A, B and C, tapping A must leave B and C with their messages, and tapping B
    // must leave C. The last pass has nothing left to check.
    for (std::size_t i = tapped + 1; i < categories.size(); ++i)
      EXPECT_TRUE(Up(retry_of(categories[i]))) << "strip " << categories[i] << " lost its message";
  }
}

// A failure belongs to the showing it was sent from: another place's details, opened after the
// first was left, show their own content and no retry.
class OfflineLeftScreenTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    options.settings.push_back("offline_replies=true");
  }
  bool Active(const std::string& path) const {
    const engine::SceneObject* object = Find(path);
    return object && object->active_in_hierarchy();
  }
};

TEST_F(OfflineLeftScreenTest, AFailureIsForgottenOnceItsScreenIsLeft) {
  const std::string retry = "Canvas/DetallesNegocio/Retry";
  devserver::Fault down;
  down.kind = devserver::FaultKind::kHttpStatus;
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  const core::LugarList places = LoadPlaces();
  ASSERT_GE(places.size(), 2u);
  // Makes a copy marked as a restaurant, which the DetallesNegocio view shows, without touching
  // the loaded list.
  auto restaurant = [&](std::size_t i) {
    auto place = std::make_shared<core::Lugar>(*places[i]);
    place->isRestaurant = true;
    return place;
  };
  backend().SetFault("GETCARROUSEL", down);
  ASSERT_TRUE(OpenPlace(restaurant(0), "DetallesNegocio"));
  ASSERT_TRUE(RunUntil([&] { return Active(retry); }, 5));

  backend().ClearFaults();
  ASSERT_TRUE(shell->navigator().Back());
  RunFrames(2);  // a visitor's back and next tap are frames apart
  const core::LugarRef second = restaurant(1);
  ASSERT_TRUE(OpenPlace(second, "DetallesNegocio"));
  const auto* screen = Get<screens::DetailScreen>("Canvas/DetallesNegocio");
  // Waits for the second place's own carousel, so the check for the message is made once its
  // content has arrived.
  ASSERT_TRUE(RunUntil([&] { return screen->carrusel_place() == std::to_string(second->id); }, 5));
  // This wait is meant to run out: watching for half a second also catches a message that appears
  // a few frames late.
  EXPECT_FALSE(RunUntil([&] { return Active(retry); }, 0.5))
      << "the first place's failure shown over the second";
}

// The entry screen, with every layout.
class OfflineEntryTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    options.settings.push_back("offline_replies=true");
    // Off before the app starts, so its very first request for destinations already has no
    // network.
    options.network = false;
  }
};

TEST_F(OfflineEntryTest, NoConnectionInsteadOfAHomeOfNoneUntilTheNetworkReturns) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(RunUntil([&] { return Shown("NewLogin"); }));
  ASSERT_TRUE(RunUntil([&] {
    const engine::SceneObject* retry = Find("Canvas/NewLogin/Retry");
    return retry && retry->active_in_hierarchy();
  }));
  EXPECT_EQ(Get<engine::Text>("Canvas/NewLogin/Retry/Label")->text, "No connection · Retry");
  // With no destinations loaded, the guest choice has to stay on the entry screen.
  Tap(*Find("Canvas/NewLogin/Guest"));
  RunFrames(3);
  EXPECT_TRUE(Shown("NewLogin"));
  EXPECT_FALSE(Shown("MenuPrincipal")) << "a home for no destination";

  shell->phone().device.reachability = platform::Reachability::LocalNetwork;
  // The test taps nothing after restoring the network, so reaching the home must follow from the
  // return itself.
  EXPECT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  EXPECT_FALSE(DM().allEstados.empty());
  EXPECT_NE(DM().selectedEstado->name.str(), "NONE");
  // The backend logs only what reaches it, so the offline attempt does not count and the one entry
  // is the request sent after the return.
  EXPECT_EQ(Requests("GETSTATES").size(), 1u) << "asked again once";
}

}  // namespace
}  // namespace screens_test
