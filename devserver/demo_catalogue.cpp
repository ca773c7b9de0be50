/*
 * Fills the demo catalogue: for each destination its categories, their subcategories and the
 * places in them. BuildCatalogue registers the shared pictures and calls AddDestination, which
 * inserts parent rows first and calls AddPlaces for each category or subcategory; that drafts each
 * place and passes it to AddPlace. All random choices come from one generator, so adding, removing
 * or reordering a draw changes everything drawn after it. The first failing insert ends the build,
 * and rows already written are not undone here.
 */
#include <cstdio>

#include "devserver/demo_builder.hpp"

namespace devserver::demo {

namespace {

// The app hides the phone controls of place cards in subcategory 164; numbering subcategories
// from 161 puts the first destination's cenotes, which have no phones, there.
constexpr int kFirstSubcategoryId = 161;
constexpr int kCarouselPhotos = 12;
constexpr int kMenus = 4;
const char* const kPackages[] = {"NONE", "BRO", "PLA", "ORO"};
// Indexed by destination position modulo five: the third destination, index 2, gets 987, and a
// sixth would start again at 984.
const int kAreaCodes[] = {984, 984, 987, 984, 983};

}  // namespace

Status DemoBuilder::BuildCatalogue() {
  // Set once for the whole catalogue and not per destination, so subcategory ids keep rising and
  // stay unique across destinations.
  next_subcategory_id_ = kFirstSubcategoryId;
  for (int n = 1; n <= kCarouselPhotos; ++n) {
    Picture(Format("carousel-%02d.jpg", n), PictureStyle::kPhoto, 1080, 608, Format("Foto %d", n));
  }
  for (int n = 1; n <= kMenus; ++n) {
    Picture(Format("menu-%d.png", n), PictureStyle::kMenu, 720, 1280, Format("Menu %d", n));
  }
  const auto destinations = Destinations();
  for (int i = 0; i < static_cast<int>(destinations.size()); ++i) {
    Status s = AddDestination(i, destinations[i]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status DemoBuilder::AddDestination(int index, const DestinationSeed& d) {
  const int destination_id = index + 1;
  Statement dest = db_.Prepare(
      "INSERT INTO destinations (id, name, locality, lat, lon, radius_km) VALUES (?,?,?,?,?,?)");
  dest.Bind(destination_id, d.name, d.locality, d.lat, d.lon, d.radius_km);
  if (Status s = dest.Run(); !s.ok()) return s;

  // These members describe one destination at a time, so they are emptied before its first place
  // is drafted.
  place_counter_ = 0;
  promotion_places_.clear();
  // Every carousel shape (0 to 5 photos, with and without a video) occurs in each destination.
  carousel_combinations_.clear();
  // Six photo counts times two video choices make 12 combinations, shuffled so that their order
  // differs between destinations.
  for (int c = 0; c < 12; ++c) carousel_combinations_.push_back(c);
  rng_.Shuffle(carousel_combinations_);
  const auto categories = Categories();
  std::vector<int> priorities;
  // A shuffled run from 1 to the number of categories gives a random order in which no two
  // categories share a priority.
  for (int p = 1; p <= static_cast<int>(categories.size()); ++p) priorities.push_back(p);
  rng_.Shuffle(priorities);
  for (size_t k = 0; k < categories.size(); ++k) {
    const CategorySeed& c = categories[k];
    // The name depends only on the slug, so every destination refers to the same picture file.
    const std::string picture = std::string("category-") + c.slug + ".jpg";
    Picture(picture, PictureStyle::kTile, 512, 512, c.name.es, c.name.en);
    Statement cat = db_.Prepare(
        "INSERT INTO categories (destination_id, name_es, name_en, picture, priority, "
        "has_subcategories, is_map) VALUES (?,?,?,?,?,?,?)");
    cat.Bind(destination_id, c.name.es, c.name.en, picture, priorities[k], !c.subcategories.empty(),
             c.is_map);
    if (Status s = cat.Run(); !s.ok()) return s;
    // The id is read before any subcategory or place is inserted, since those inserts would
    // replace it.
    const int category_id = static_cast<int>(db_.LastInsertId());

    if (c.subcategories.empty()) {
      // A category without subcategories holds its places directly: subcategory 0, with phones
      // allowed.
      Status s = AddPlaces(destination_id, index, c, category_id, 0, c.places, true, c.names);
      if (!s.ok()) return s;
      continue;
    }
    std::vector<int> sub_priorities;
    for (int p = 1; p <= static_cast<int>(c.subcategories.size()); ++p) sub_priorities.push_back(p);
    rng_.Shuffle(sub_priorities);
    for (size_t j = 0; j < c.subcategories.size(); ++j) {
      const SubcategorySeed& sub = c.subcategories[j];
      const std::string sub_picture = std::string("subcategory-") + sub.slug + ".jpg";
      Picture(sub_picture, PictureStyle::kTile, 400, 400, sub.name.es, sub.name.en);
      const int subcategory_id = next_subcategory_id_++;
      Statement row = db_.Prepare(
          "INSERT INTO subcategories (id, category_id, name_es, name_en, picture, priority) "
          "VALUES (?,?,?,?,?,?)");
      row.Bind(subcategory_id, category_id, sub.name.es, sub.name.en, sub_picture,
               sub_priorities[j]);
      if (Status s = row.Run(); !s.ok()) return s;
      Status s = AddPlaces(destination_id, index, c, category_id, subcategory_id, sub.places,
                           sub.phones, sub.names);
      if (!s.ok()) return s;
    }
  }
  return Status::Ok();
}

Status DemoBuilder::AddPlaces(int destination_id, int index, const CategorySeed& category,
                              int category_id, int subcategory_id, int count, bool phones,
                              const std::vector<const char*>& names) {
  const DestinationSeed& d = Destinations()[static_cast<size_t>(index)];
  // Shuffling a copy and taking names from the front picks them without repeats. If count exceeds
  // the number of names, fewer places are made.
  std::vector<const char*> pool = names;
  rng_.Shuffle(pool);
  // A random start that then advances by one per place: offset 2 gives PLA, ORO, NONE, BRO, so any
  // four places in a row cover all packages.
  const int package_offset = rng_.Below(4);
  for (int j = 0; j < count && j < static_cast<int>(pool.size()); ++j) {
    PlaceDraft p;
    p.destination_id = destination_id;
    p.category_id = category_id;
    p.subcategory_id = subcategory_id;
    p.name = pool[static_cast<size_t>(j)];
    const PlaceKind kind = category.kind;
    p.kind = kind;
    p.tour = kind == PlaceKind::kTour;
    // The first tour of a destination is a food tour: a tour and a restaurant at once.
    p.restaurant = kind == PlaceKind::kRestaurant || (p.tour && j == 0);
    // The first restaurant of a list can always be reserved and always has a menu. For it the
    // chance is not even drawn, so changing this condition shifts all later draws.
    p.can_reserve = p.restaurant && (j == 0 || rng_.Chance(0.75));
    if (p.restaurant && (j == 0 || rng_.Chance(0.75))) {
      p.menu = Format("menu-%d.png", rng_.Between(1, kMenus));
    }
    switch (kind) {
      case PlaceKind::kNature:
        p.cost = 0;
        break;
      case PlaceKind::kServices:
        p.cost = -1;
        break;
      case PlaceKind::kShopping:
        p.cost = rng_.Between(0, 2);
        break;
      case PlaceKind::kTour:
        p.cost = rng_.Between(2, 4);
        break;
      default:
        p.cost = rng_.Between(1, 4);
    }
    const bool priced = kind == PlaceKind::kRestaurant || kind == PlaceKind::kHotel ||
                        kind == PlaceKind::kNightlife || kind == PlaceKind::kTour;
    // Cost 1 reads the first price range and cost 4 the fourth. Every priced kind must therefore
    // draw a cost of at least 1; the kinds that use 0 or -1 are left out.
    if (priced) p.prices = PriceRanges()[static_cast<size_t>(p.cost - 1)];
    if (p.restaurant || kind == PlaceKind::kNightlife) {
      const Bilingual& dress = Pick(DressCodes());
      p.dress_es = dress.es;
      p.dress_en = dress.en;
    }
    p.webpage = Webpage(p.name);
    const Bilingual& hours = kind == PlaceKind::kNightlife ? Pick(NightHours()) : Pick(Hours());
    p.hours_es = hours.es;
    p.hours_en = hours.en;
    // The counter spreads phones evenly: 3 gives none, 4 gives one and 5 gives two. Where phones
    // are not allowed the pattern is 0.
    const int pattern = phones ? place_counter_ % 3 : 0;  // none, one, two
    if (pattern >= 1) p.phone1 = Phone(kAreaCodes[index % 5]);
    if (pattern == 2) p.phone2 = Phone(kAreaCodes[index % 5]);
    p.address = Address(d);
    const Bilingual& text = Pick(Descriptions());
    p.description_es = Fill(Fill(text.es, "name", p.name), "dest", d.display);
    p.description_en = Fill(Fill(text.en, "name", p.name), "dest", d.display);
    // The first place is always recommended and the second always in promotion, so a list of two
    // or more has both.
    p.recommended = j == 0 || rng_.Chance(0.35);
    p.promotion = j == 1 || rng_.Chance(0.3);
    p.package = kPackages[(package_offset + j) % 4];
    // A position is drawn even for places that lose it below. Their map link is built first and
    // keeps the real coordinates.
    Position(d, p.lat, p.lon);
    p.maps_url = MapsUrl(p.lat, p.lon);
    // Some places have no position, as the backend sends them: "N/A" or nothing.
    if (place_counter_ % 10 == 3) p.lat = p.lon = "N/A";
    if (place_counter_ % 10 == 8) p.lat = p.lon = "";
    Bilingual header = Header(kind);
    p.header_es = Fill(header.es, "dest", d.display);
    p.header_en = Fill(header.en, "dest", d.display);
    if (p.tour) {
      // Hour and length are drawn once and used in both languages, so the header and the
      // description agree on the length.
      const std::string hour = std::to_string(rng_.Between(7, 10));
      const std::string length = std::to_string(rng_.Between(3, 8));
      p.header_es = Fill(Fill(p.header_es, "hour", hour), "length", length);
      p.header_en = Fill(Fill(p.header_en, "hour", hour), "length", length);
      p.tour_description_es = "Recorrido guiado de " + length +
                              " horas con guía certificado, equipo incluido y grupos pequeños.";
      p.tour_description_en =
          "A " + length +
          "-hour guided trip with a certified guide, gear included and small groups.";
      // Shuffling seven indices and using the first three gives three different stops, the same in
      // both languages. TourStops needs at least seven entries for this.
      std::vector<int> stops = {0, 1, 2, 3, 4, 5, 6};
      rng_.Shuffle(stops);
      // The drafts start as "NONE", which must be removed before stops are appended.
      p.tours_es.clear();
      p.tours_en.clear();
      for (int s = 0; s < 3; ++s) {
        const Bilingual& stop = TourStops()[static_cast<size_t>(stops[static_cast<size_t>(s)])];
        p.tours_es += std::string(s ? "\n" : "") + "• " + stop.es;
        p.tours_en += std::string(s ? "\n" : "") + "• " + stop.en;
      }
    }
    if (Status s = AddPlace(p); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace devserver::demo
