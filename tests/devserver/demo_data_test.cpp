/*
 * Checks the demo data as a client would see it, through replies and picture addresses. All walks
 * every destination once, on its first call, and keeps place ids, Spanish place texts and picture
 * addresses in a static Catalogue that later tests only read. The tests then look for gaps in
 * numbering, variety of the data, agreement between languages, pictures that decode and positions
 * that match the geocoder. Most limits are lower bounds, so data can be added without touching
 * them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/opening_hours.hpp"
#include "tests/devserver/catalogue_helpers.hpp"

namespace devserver::testing {
namespace {

// Every place of every destination, read once for the whole suite.
struct Catalogue {
  // Ids are appended in listing order, category by category, without removing repeats.
  std::map<std::string, std::vector<int64_t>> places_by_city;
  std::vector<std::string> place_json;  // each place as GETPLACE returns it, Spanish
  std::set<std::string> urls;           // every picture address seen in any reply
};

// Leaves out empty addresses and the marker text that Text gives for a value that is not a string,
// since neither can be fetched.
void AddUrl(Catalogue& c, simdjson::dom::element object, const char* key) {
  const std::string url = Text(object, key);
  if (!url.empty() && url != "<not a string>") c.urls.insert(url);
}

const Catalogue& All() {
  // A function-local static is built on the first call and kept until the program ends, so the
  // long series of requests below runs once however many tests ask.
  static const Catalogue catalogue = [] {
    const Server& server = SharedServer();
    Catalogue c;
    for (const auto& city : DestinationNames(server)) {
      // Kept as two fields so they can follow an action's own id as where[0] and where[1]; the
      // form's order counts.
      const Fields where = {{"CITY", city}, {"CITYID", "-1"}};
      for (const auto& category : CategoriesOf(server, city)) {
        const Fields by = {{"CATEGORY_ID", std::to_string(category.id)}, where[0], where[1]};
        Json subs(PostAction(server, "GETSUBCATEGORIES", by).body);
        for (auto s : Array(subs["SUBCATEGORIAS"])) AddUrl(c, s, "URL");
        for (const auto& place : PlacesOfCategory(server, city, category.id)) {
          c.places_by_city[city].push_back(place.id);
          const std::string id = std::to_string(place.id);
          c.place_json.push_back(PostAction(server, "GETPLACE", {{"PLACEID", id}}, "SPANISH").body);
          Json carousel(
              PostAction(server, "GETCARROUSEL", {{"LUGAR_ID", id}, where[0], where[1]}).body);
          // The carousel leaves out slots it does not have, so its actual keys are walked instead
          // of fixed names. The video is skipped because these addresses are later decoded as
          // pictures.
          for (const auto& key : Keys(carousel["CARRUSEL"])) {
            if (key != "URLVIDEO") AddUrl(c, carousel["CARRUSEL"], key.c_str());
          }
        }
      }
      Json categories(PostAction(server, "GETCATEGORIES", where).body);
      for (auto e : Array(categories["CATEGORIAS"])) AddUrl(c, e, "URL");
      Json promos(PostAction(server, "GETPROMOS", where).body);
      for (auto e : Array(promos["PROMOS"])) AddUrl(c, e, "URL");
      Json maps(PostAction(server, "GETMAPS", where).body);
      for (auto e : Array(maps["MAPA"])) {
        AddUrl(c, e, "URL_MAP");
        AddUrl(c, e, "URL_PHOTO");
      }
      Json tourist(PostAction(server, "GETCATEGORIESINFOTOURIST", where).body);
      for (auto t : Array(tourist["CATEGORIAS"])) {
        AddUrl(c, t, "URL");
        Json entries(
            PostAction(server, "GETPLACESBYCATEGORYINFOTOURIST",
                       {{"CATEGORY_ID", std::to_string(Number(t, "ID"))}, where[0], where[1]})
                .body);
        for (auto e : Array(entries["LUGARES"])) AddUrl(c, e, "URL");
      }
    }
    for (int kind = 0; kind <= 2; ++kind) {
      // Banners of one kind alternate between two, so two requests in a row bring both.
      for (int turn = 0; turn < 2; ++turn) {
        Json banner(
            PostAction(server, "GETPUBLICIDAD", {{"PUBLICIDAD_TYPE", std::to_string(kind)}}).body);
        AddUrl(c, banner["PUBLICIDAD"], "URLFILE");
        AddUrl(c, banner["PUBLICIDAD"], "URLPHOTO");
      }
    }
    // Place pictures come from the texts saved above, which spares another request for each place.
    for (const auto& text : c.place_json) {
      Json place(text);
      AddUrl(c, place["LUGAR"], "URL");
      AddUrl(c, place["LUGAR"], "URL_MENU");
    }
    return c;
  }();
  return catalogue;
}

TEST(DemoData, EveryPlaceIsReachableFromACategory) {
  std::set<int64_t> reachable;
  // The set removes ids met under more than one category, so the size below counts distinct
  // places.
  for (const auto& [city, ids] : All().places_by_city) reachable.insert(ids.begin(), ids.end());
  ASSERT_GE(reachable.size(), 120u);
  // Place numbers run from 1 without gaps; any number beyond the last is unknown.
  const int64_t last = *reachable.rbegin();
  // For distinct ids that start at 1, the count equals the largest only when none is missing: 150
  // places must end at 150, and a hole at 70 would make the last one 151.
  EXPECT_EQ(reachable.size(), static_cast<size_t>(last));
  Json beyond(PostAction(SharedServer(), "GETPLACE", {{"PLACEID", std::to_string(last + 1)}}).body);
  EXPECT_EQ(StatusOf(beyond), 1);
}

TEST(DemoData, PlacesCoverEveryPackageKindAndMarker) {
  std::set<std::string> packages, webs, phones;
  std::set<int64_t> costs;
  int tours = 0, restaurants_with_menu = 0, restaurants_without_menu = 0, bookable = 0;
  int tour_restaurants = 0, addresses_with_marks = 0, accented_texts = 0;
  for (const auto& text : All().place_json) {
    Json json(text);
    auto p = json["LUGAR"];
    packages.insert(Text(p, "PAQUETE"));
    costs.insert(Number(p, "COST"));
    const std::string web = Text(p, "WEBPAGE");
    webs.insert(web == "NONE" ? "none" : web.rfind("https://", 0) == 0 ? "https" : "bare");
    // Encodes which of the two numbers is filled: "12" for both, "1-" for the first alone, "--"
    // for none. A second number without a first would give "-2", which the expected set below
    // refuses.
    phones.insert(std::string(Text(p, "TELEFONO1").empty() ? "-" : "1") +
                  (Text(p, "TELEFONO2").empty() ? "-" : "2"));
    tours += Flag(p, "ISTOUR");
    tour_restaurants += Flag(p, "ISTOUR") && Flag(p, "ISRESTAURANT");
    // The conditional picks one of two counters and the increment applies to the one picked, so a
    // restaurant is counted on one side or the other.
    if (Flag(p, "ISRESTAURANT")) {
      (Text(p, "URL_MENU").empty() ? restaurants_without_menu : restaurants_with_menu)++;
      bookable += Flag(p, "CAN_RESERVE");
    }
    const std::string address = Text(p, "DIRECCION");
    // Each address adds at most 1 even if it holds both marks. These characters have a meaning of
    // their own inside URLs, which makes them useful test data.
    addresses_with_marks +=
        address.find('#') != std::string::npos || address.find('&') != std::string::npos;
    const std::string description = Text(p, "DESCRIPCION");
    accented_texts += description.find("ñ") != std::string::npos ||
                      description.find("á") != std::string::npos ||
                      description.find("é") != std::string::npos;
  }
  // These three sets are compared exactly, so a new package, address style or phone pattern fails
  // until it is listed. The costs further down need only include the four values.
  EXPECT_EQ(packages, (std::set<std::string>{"NONE", "BRO", "PLA", "ORO"}));
  EXPECT_EQ(webs, (std::set<std::string>{"none", "https", "bare"}));
  EXPECT_EQ(phones, (std::set<std::string>{"--", "1-", "12"}));
  EXPECT_TRUE(costs.count(-1) && costs.count(0) && costs.count(1) && costs.count(4));
  EXPECT_GE(tours, 10);
  EXPECT_GE(tour_restaurants, 1);
  EXPECT_GE(restaurants_with_menu, 10);
  EXPECT_GE(restaurants_without_menu, 1);
  EXPECT_GE(bookable, 10);
  EXPECT_GE(addresses_with_marks, 20);
  EXPECT_GE(accented_texts, 20);
}

// The app reads the same hours from a place's Spanish and English texts, every text but the one
// that gives none; some places come without a position.
TEST(DemoData, HoursReadTheSameInBothLanguagesAndSomePlacesHaveNoPosition) {
  const Server& server = SharedServer();
  std::set<std::string> texts, unreadable;
  int without_position = 0, empty_position = 0, with_position = 0;
  for (const auto& [city, ids] : All().places_by_city) {
    for (int64_t id : ids) {
      const Fields place = {{"PLACEID", std::to_string(id)}};
      Json es(PostAction(server, "GETPLACE", place, "SPANISH").body);
      Json en(PostAction(server, "GETPLACE", place, "ENGLISH").body);
      const std::string hours_es = Text(es["LUGAR"], "HORARIO");
      const std::string hours_en = Text(en["LUGAR"], "HORARIO");
      texts.insert(hours_es);
      const auto read_es = core::ParseOpeningHours(hours_es);
      // Two texts that both fail to parse also compare equal, which is why the unreadable ones are
      // collected and pinned to a single text below.
      EXPECT_EQ(read_es, core::ParseOpeningHours(hours_en)) << hours_es << " / " << hours_en;
      if (!read_es) unreadable.insert(hours_es);
      const std::string lat = Text(es["LUGAR"], "LATITUD");
      // "N/A" and an empty text are the two ways a position can be absent; each place falls into
      // exactly one of the three counters.
      without_position += lat == "N/A";
      empty_position += lat.empty();
      with_position += !lat.empty() && lat != "N/A";
    }
  }
  EXPECT_GE(texts.size(), 14u);
  EXPECT_EQ(unreadable, std::set<std::string>{"Horario de temporada"});
  EXPECT_GE(without_position, 5);
  EXPECT_GE(empty_position, 5);
  // Places with a position must outnumber the others more than four to one: with 5 of each absent
  // kind, at least 41 are needed.
  EXPECT_GT(with_position, 4 * (without_position + empty_position));
}

TEST(DemoData, TextsFollowTheRequestedLanguage) {
  const Server& server = SharedServer();
  // The map is sorted by city name, so this is the first place listed in the alphabetically first
  // destination.
  const std::string id = std::to_string(All().places_by_city.begin()->second.front());
  Json es(PostAction(server, "GETPLACE", {{"PLACEID", id}}, "SPANISH").body);
  Json en(PostAction(server, "GETPLACE", {{"PLACEID", id}}, "ENGLISH").body);
  Json none(PostAction(server, "GETPLACE", {{"PLACEID", id}}, "NONE").body);
  EXPECT_NE(Text(es["LUGAR"], "DESCRIPCION"), Text(en["LUGAR"], "DESCRIPCION"));
  EXPECT_NE(Text(es["LUGAR"], "HORARIO"), Text(en["LUGAR"], "HORARIO"));
  // A request with language NONE is answered in English.
  EXPECT_EQ(Text(none["LUGAR"], "DESCRIPCION"), Text(en["LUGAR"], "DESCRIPCION"));
  // Names are the same in both languages; the description and the hours are what gets translated.
  EXPECT_EQ(Text(es["LUGAR"], "NOMBRE"), Text(en["LUGAR"], "NOMBRE"));
}

TEST(DemoData, EveryPictureAddressIsServedWithPicturesThatDecode) {
  const auto& urls = All().urls;
  // Makes sure the walk really gathered addresses, since the loop would pass on an empty set.
  ASSERT_GT(urls.size(), 150u);
  for (const auto& url : urls) {
    const HttpReply reply = GetUrl(url);
    ASSERT_EQ(reply.status, 200) << url;
    // The length test comes first because size() is unsigned: for a shorter address, size() - 4
    // would wrap round to a huge position and compare would throw.
    const bool png = url.size() > 4 && url.compare(url.size() - 4, 4, ".png") == 0;
    EXPECT_EQ(reply.content_type, png ? "image/png" : "image/jpeg") << url;
    const DecodedPicture picture = DecodePicture(reply.body);
    EXPECT_TRUE(picture.ok) << url;
    EXPECT_GT(picture.width, 100) << url;
    EXPECT_GT(picture.height, 100) << url;
    // Full-size city maps have one fixed size. Their thumbnails share "/map-" in the address, so
    // they are excluded here and need only pass the general minimum.
    if (url.find("/map-") != std::string::npos && url.find("thumb") == std::string::npos) {
      EXPECT_EQ(picture.width, 2000);
      EXPECT_EQ(picture.height, 1000);
    }
  }
}

TEST(DemoData, EveryPlaceLiesWhereTheGeocoderFindsItsDestination) {
  const Server& server = SharedServer();
  // The two destinations the app renames, and the rest upper-cased as the app does.
  const std::map<std::string, std::string> backend = {{"PUERTO AVENTURAS", "PTO. VENTURAS"},
                                                      {"COZUMEL", "ISLA DE COZUMEL"}};
  for (const auto& [city, ids] : All().places_by_city) {
    // Takes every fifth place, at positions 0, 5, 10 and so on, to keep the number of requests
    // down.
    for (size_t k = 0; k < ids.size(); k += 5) {
      Json place(PostAction(server, "GETPLACE", {{"PLACEID", std::to_string(ids[k])}}).body);
      // The texts are joined as they stand, so a sampled place has to carry a real position;
      // adding or reordering demo places can change which ones are sampled.
      const std::string latlng =
          Text(place["LUGAR"], "LATITUD") + "," + Text(place["LUGAR"], "LONGITUD");
      Json found(
          Get(server, "/maps/api/geocode/json?latlng=" + latlng + "&key=paseo-dev-key").body);
      ASSERT_EQ(Text(found.root(), "status"), "OK") << latlng;
      std::string locality;
      for (auto component : Array(found["results"].at(0)["address_components"])) {
        // Only the first type of a component is looked at, so "locality" has to lead its list for
        // the town to be found.
        if (component["types"].at(0).get_string().value_unsafe() == "locality") {
          locality = Text(component, "long_name");
        }
      }
      std::string upper;
      // toupper is undefined for negative values, hence the step through unsigned char for bytes
      // of accented letters.
      for (char c : locality)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto renamed = backend.find(upper);
      // A locality in the table is translated, the rest are compared upper-cased: "Cozumel"
      // becomes "COZUMEL" and then "ISLA DE COZUMEL". If no locality was found, the empty text
      // matches no destination and the check fails.
      EXPECT_EQ(renamed == backend.end() ? upper : renamed->second, city) << latlng;
    }
  }
}

}  // namespace
}  // namespace devserver::testing
