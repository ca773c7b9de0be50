/*
 * Writes the demo content that depends on the places already being stored: tourist categories and
 * their entries, promotions, city maps and banners. BuildContent drives it, walking the
 * destinations in table order and using position plus one as the destination id. For each
 * destination it reloads promotion_places_ from the database, then the Add methods insert rows and
 * queue the images those rows name through Picture. Banners come last and read hotel_places_ and
 * tour_places_, which AddPlace fills, so the catalogue has to be built first. A failing insert or
 * update ends the run and its status is returned.
 */
#include <algorithm>

#include "devserver/demo_builder.hpp"

namespace devserver::demo {

namespace {

// One code per destination, in the order of Destinations(). AddTouristEntries reads index
// (destination_id - 1) % 5, so destination 3 gets 987 and a sixth destination would wrap round to
// the first code. The 5 in that expression must follow the length of this array.
const int kAreaCodes[] = {984, 984, 987, 984, 983};

}  // namespace

Status DemoBuilder::BuildContent() {
  const auto tourist = TouristCategories();
  // A shuffled run from 1 to the number of categories, so each category gets a priority of its
  // own, with no ties and no link to its id.
  std::vector<int> priorities;
  for (int p = 1; p <= static_cast<int>(tourist.size()); ++p) priorities.push_back(p);
  rng_.Shuffle(priorities);
  for (size_t k = 0; k < tourist.size(); ++k) {
    const int id = static_cast<int>(k) + 1;
    const std::string picture = Format("tourist-%d.png", id);
    Picture(picture, PictureStyle::kTile, 300, 300, tourist[k].name.es);
    // One photo per category, shared by all its entries. AddTouristEntries stores this same file
    // name without queuing an image, so the two format strings must stay alike.
    Picture(Format("tourist-entry-%d.jpg", id), PictureStyle::kPhoto, 640, 360, tourist[k].name.es);
    Statement row = db_.Prepare(
        "INSERT INTO tourist_categories (id, name_es, name_en, priority, picture) "
        "VALUES (?,?,?,?,?)");
    row.Bind(id, tourist[k].name.es, tourist[k].name.en, priorities[k], picture);
    if (Status s = row.Run(); !s.ok()) return s;
  }
  const auto destinations = Destinations();
  for (int i = 0; i < static_cast<int>(destinations.size()); ++i) {
    // AddPlace leaves promoted places of all destinations in this list. Reloading it keeps
    // AddPromos from tying a promotion to a place in another town, and ORDER BY id fixes the order
    // that its random index relies on.
    promotion_places_.clear();
    Statement promoted =
        db_.Prepare("SELECT id FROM places WHERE destination_id = ? AND promotion = 1 ORDER BY id");
    promoted.Bind(i + 1);
    while (promoted.Step()) promotion_places_.push_back(static_cast<int>(promoted.Int(0)));
    if (Status s = AddTouristEntries(i + 1, destinations[static_cast<size_t>(i)]); !s.ok()) {
      return s;
    }
    if (Status s = AddPromos(i + 1); !s.ok()) return s;
    if (Status s = AddMaps(i + 1, i); !s.ok()) return s;
  }
  return AddBanners();
}

Status DemoBuilder::AddTouristEntries(int destination_id, const DestinationSeed& d) {
  const auto tourist = TouristCategories();
  for (size_t k = 0; k < tourist.size(); ++k) {
    const int category_id = static_cast<int>(k) + 1;
    // Shuffling a copy leaves the shared table in order, and taking the first count names then
    // gives no name twice. The count is capped by the list: tourist information has two names, so
    // a draw of 3 becomes 2.
    std::vector<const char*> names = tourist[k].names;
    rng_.Shuffle(names);
    // Emergencies are everywhere; other kinds may have no entry in a destination.
    const int count = std::min<int>(category_id == 2 ? rng_.Between(1, 3) : rng_.Between(0, 3),
                                    static_cast<int>(names.size()));
    for (int j = 0; j < count; ++j) {
      const std::string name = names[static_cast<size_t>(j)];
      std::string lat, lon;
      Position(d, lat, lon);
      std::string phone;
      // Categories without phones keep an empty string. Category 2, emergencies, gets 911 in every
      // destination and makes no random draw for it.
      if (tourist[k].phones)
        phone = category_id == 2 ? "911" : Phone(kAreaCodes[(destination_id - 1) % 5]);
      const Bilingual& header = Pick(TouristHeaders());
      const Bilingual& text = Pick(TouristDescriptions());
      Statement row = db_.Prepare(
          "INSERT INTO tourist_entries (destination_id, category_id, name, picture, webpage, "
          "maps_url, phone, address, header_es, header_en, description_es, description_en, lat, "
          "lon) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      // The maps link is built from the same lat and lon strings as the two columns, so both point
      // at one spot.
      row.Bind(destination_id, category_id, name, Format("tourist-entry-%d.jpg", category_id),
               Webpage(name), MapsUrl(lat, lon), phone, Address(d), header.es, header.en,
               Fill(Fill(text.es, "name", name), "dest", d.display),
               Fill(Fill(text.en, "name", name), "dest", d.display), lat, lon);
      if (Status s = row.Run(); !s.ok()) return s;
    }
  }
  return Status::Ok();
}

Status DemoBuilder::AddPromos(int destination_id) {
  std::vector<int> kinds;
  for (int k = 0; k < static_cast<int>(Promotions().size()); ++k) kinds.push_back(k);
  rng_.Shuffle(kinds);
  // The phrase indexes are shuffled and the first four used, so a destination never repeats a
  // promotion, though one place may get several. Without promoted places the loop does not run,
  // which also keeps Below from being called with 0.
  for (int j = 0; j < 4 && !promotion_places_.empty(); ++j) {
    const Bilingual& name = Promotions()[static_cast<size_t>(kinds[static_cast<size_t>(j)])];
    const int place = promotion_places_[static_cast<size_t>(
        rng_.Below(static_cast<int>(promotion_places_.size())))];
    // The picture name contains the row id, known only after the insert. The row therefore starts
    // with an empty name and is updated at once: row 7 becomes promo-7.jpg.
    Statement row = db_.Prepare(
        "INSERT INTO promos (destination_id, name_es, name_en, picture, place_id) "
        "VALUES (?,?,?,'',?)");
    row.Bind(destination_id, name.es, name.en, place);
    if (Status s = row.Run(); !s.ok()) return s;
    const int id = static_cast<int>(db_.LastInsertId());
    const std::string picture = Format("promo-%d.jpg", id);
    Statement named = db_.Prepare("UPDATE promos SET picture = ? WHERE id = ?");
    named.Bind(picture, id);
    if (Status s = named.Run(); !s.ok()) return s;
    Picture(picture, PictureStyle::kBanner, 800, 400, name.es);
  }
  return Status::Ok();
}

// index is the zero-based position in Destinations(), one less than destination_id. The first
// destination gets three maps and the others two, which makes 11 rows for five destinations.
Status DemoBuilder::AddMaps(int destination_id, int index) {
  const int count = index == 0 ? 3 : 2;
  for (int j = 0; j < count; ++j) {
    const Bilingual& name = CityMaps()[static_cast<size_t>(j)];
    Statement row = db_.Prepare(
        "INSERT INTO maps (destination_id, name_es, name_en, map_picture, thumb_picture) "
        "VALUES (?,?,?,'','')");
    row.Bind(destination_id, name.es, name.en);
    if (Status s = row.Run(); !s.ok()) return s;
    const int id = static_cast<int>(db_.LastInsertId());
    const std::string map = Format("map-%d.png", id), thumb = Format("map-%d-thumb.jpg", id);
    Statement named =
        db_.Prepare("UPDATE maps SET map_picture = ?, thumb_picture = ? WHERE id = ?");
    named.Bind(map, thumb, id);
    if (Status s = named.Run(); !s.ok()) return s;
    const std::string label = std::string(Destinations()[static_cast<size_t>(index)].display);
    // The full map is labelled with the destination and captioned with the map's name; the
    // thumbnail has room for the map's name alone.
    Picture(map, PictureStyle::kMap, 2000, 1000, label, name.es);
    Picture(thumb, PictureStyle::kMap, 400, 300, name.es);
  }
  return Status::Ok();
}

Status DemoBuilder::AddBanners() {
  // Kinds: 2 full screen, 1 quarter screen, 0 strip. Between them they cover every way a
  // banner can act when tapped: open a place, open a web page, show a picture, do nothing.
  struct Banner {
    int kind;
    const char* name;
    bool is_image, is_video;
    const char* webpage;
    int place_id;
    bool photo;
  };
  // The first hotel and the second tour in the order AddPlace stored them. With no hotel, or fewer
  // than two tours, the id falls back to 0, the value the strip banners carry as well.
  const int hotel = hotel_places_.empty() ? 0 : hotel_places_.front();
  const int tour = tour_places_.size() > 1 ? tour_places_[1] : 0;
  const Banner banners[] = {
      {2, "Gran Hotel Caribe", true, false, "default", hotel, false},
      {2, "Festival de la Luz", false, true, "https://www.festivaldelaluz.example.mx/", -1, false},
      {1, "Tour de Cenotes", true, false, "NONE", -1, true},
      {1, "Descuento en buceo", true, false, "default", tour, false},
      {0, "Paseo App", true, false, "www.paseo.example", 0, false},
      {0, "Bienvenidos al Caribe", true, false, "default", 0, false},
  };
  // Indexed by kind, so the order is strip, quarter screen, full screen: kind 2 gives a 1080 by
  // 1920 image. A new kind needs an entry here.
  const int heights[] = {160, 540, 1920};
  int n = 0;
  for (const Banner& b : banners) {
    ++n;
    const std::string picture = Format("banner-%d.jpg", n);
    Picture(picture, PictureStyle::kBanner, 1080, heights[b.kind], b.name);
    // Stays empty unless the banner asks for a photo. Of these rows only the third does, which
    // yields banner-3-photo.jpg.
    std::optional<std::string> photo;
    if (b.photo) {
      photo = Format("banner-%d-photo.jpg", n);
      Picture(*photo, PictureStyle::kPhoto, 1080, 1440, b.name);
    }
    Statement row = db_.Prepare(
        "INSERT INTO banners (id, kind, name, picture, is_image, is_video, webpage, place_id, "
        "photo) VALUES (?,?,?,?,?,?,?,?,?)");
    row.Bind(n, b.kind, b.name, picture, b.is_image, b.is_video, b.webpage, b.place_id, photo);
    if (Status s = row.Run(); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace devserver::demo
