/*
 * Writes the place rows and their carousels, and makes up details such as addresses, phone
 * numbers, web pages and coordinates. AddPlace inserts a row, names its picture after the new id,
 * notes the place in the lists kept for promotions and banners, and ends with AddCarousel. Picture
 * only collects specifications; no image is made here. Random choices come from rng_, so an added,
 * dropped or moved draw changes what the same seed gives from there on.
 */
#include <cmath>
#include <cstdio>

#include "devserver/demo_builder.hpp"
#include "devserver/demo_video.hpp"
#include "devserver/text_fold.hpp"

namespace devserver::demo {

namespace {

constexpr int kCarouselPhotos = 12;

constexpr double kPi = 3.14159265358979323846;

// Each run of other characters becomes one hyphen, with none at the ends: if folding leaves "sol &
// mar!", the slug is "sol-mar". A name without letters or digits gives an empty slug.
std::string Slug(const std::string& name) {
  std::string slug;
  for (char c : FoldForSearch(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug += c;
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

}  // namespace

// The format may hold up to three int conversions; arguments it does not use are ignored. Results
// are cut at 159 characters.
std::string Format(const char* format, int a, int b, int c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

Status DemoBuilder::AddPlace(const PlaceDraft& p) {
  // The picture starts empty because its file name contains the id, which exists only after the
  // insert.
  Statement row = db_.Prepare(
      "INSERT INTO places (destination_id, category_id, subcategory_id, name, picture, "
      "menu_picture, cost, webpage, hours_es, hours_en, phone1, phone2, dress_es, dress_en, "
      "prices, address, description_es, description_en, recommended, promotion, restaurant, "
      "can_reserve, maps_url, package, lat, lon, tour, tour_description_es, "
      "tour_description_en, header_es, header_en, tours_es, tours_en) "
      "VALUES (?,?,?,?,'',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // The values follow the column list's order, except that picture has no placeholder, so the menu
  // comes right after the name. A subcategory of 0 is stored as NULL.
  row.Bind(p.destination_id, p.category_id,
           p.subcategory_id ? std::optional<int>(p.subcategory_id) : std::nullopt, p.name, p.menu,
           p.cost, p.webpage, p.hours_es, p.hours_en, p.phone1, p.phone2, p.dress_es, p.dress_en,
           p.prices, p.address, p.description_es, p.description_en, p.recommended, p.promotion,
           p.restaurant, p.can_reserve, p.maps_url, p.package, p.lat, p.lon, p.tour,
           p.tour_description_es, p.tour_description_en, p.header_es, p.header_en, p.tours_es,
           p.tours_en);
  if (Status s = row.Run(); !s.ok()) return s;
  // Taken before AddCarousel inserts its own row, which would change the last id.
  const int id = static_cast<int>(db_.LastInsertId());
  const std::string picture = Format("place-%d.jpg", id);
  Statement named = db_.Prepare("UPDATE places SET picture = ? WHERE id = ?");
  named.Bind(picture, id);
  if (Status s = named.Run(); !s.ok()) return s;
  Picture(picture, PictureStyle::kPhoto, 640, 360, p.name);

  if (p.promotion) promotion_places_.push_back(id);
  if (p.kind == PlaceKind::kHotel) hotel_places_.push_back(id);
  if (p.tour) tour_places_.push_back(id);
  ++place_counter_;
  return AddCarousel(id);
}

Status DemoBuilder::AddCarousel(int place_id) {
  // Drawn even when the list supplies the combination, so the generator advances equally in both
  // cases.
  int combination = rng_.Below(12);
  if (!carousel_combinations_.empty()) {
    combination = carousel_combinations_.back();
    carousel_combinations_.pop_back();
  }
  // One number encodes both choices: 9 means three photos and a video, 0 means neither. The
  // remainder is at most 5, which fits the slots.
  const int photos = combination % 6;
  const bool video = combination >= 6;
  std::vector<int> pool;
  for (int n = 1; n <= kCarouselPhotos; ++n) pool.push_back(n);
  // Taking the first entries of a shuffled pool keeps a carousel from showing the same photo
  // twice. Slots left over are stored as NULL.
  rng_.Shuffle(pool);
  std::optional<std::string> slots[5];
  for (int k = 0; k < photos; ++k)
    slots[k] = Format("carousel-%02d.jpg", pool[static_cast<size_t>(k)]);
  std::optional<std::string> video_name;
  if (video) video_name = Format("video-%d.mp4", rng_.Between(1, kDemoVideos));
  Statement row = db_.Prepare(
      "INSERT INTO carousels (place_id, video, photo1, photo2, photo3, photo4, photo5) "
      "VALUES (?,?,?,?,?,?,?)");
  row.Bind(place_id, video_name, slots[0], slots[1], slots[2], slots[3], slots[4]);
  return row.Run();
}

void DemoBuilder::Picture(std::string name, PictureStyle style, int w, int h, std::string label,
                          std::string caption) {
  // For a repeated name the first specification stays, and no colour is drawn.
  if (!picture_names_.insert(name).second) return;
  pictures_.push_back(
      {std::move(name), style, w, h, Colour(), std::move(label), std::move(caption)});
}

Rgb DemoBuilder::Colour() {
  // A pleasant, not too dark hue: HSV with fixed saturation and value.
  const double h = rng_.Unit() * 6.0, s = 0.5, v = 0.85;
  // With h = 2.25 the sector is 2 and f is 0.25, so p = 0.425 and t = 0.53125, which gives the
  // bytes 108, 217, 135. Sector 0 keeps the starting values.
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (sector) {
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  auto byte = [](double x) { return static_cast<uint8_t>(std::lround(x * 255)); };
  return {byte(r), byte(g), byte(b)};
}

std::string DemoBuilder::Address(const DestinationSeed& d) {
  const auto streets = std::span<const char* const>(d.streets);
  const std::string street = Pick(streets);
  std::string cross = Pick(streets);
  // Avoids a street crossing itself; the extra draw happens only in that case.
  if (cross == street) cross = "Calle " + std::to_string(rng_.Between(2, 40));
  const int number = rng_.Between(1, 999);
  switch (rng_.Below(4)) {
    case 0:
      return street + " #" + std::to_string(number) + " & " + cross + ", Col. Centro";
    case 1:
      return street + " #" + std::to_string(number) + ", Local " +
             std::to_string(rng_.Between(1, 30)) + ", Plaza Las Palmas";
    case 2:
      return street + " km " + std::to_string(rng_.Between(1, 12)) + ", Zona Hotelera";
    default:
      return "Esq. " + street + " & " + cross + ", Mza. " + std::to_string(rng_.Between(1, 90)) +
             " Lte. " + std::to_string(rng_.Between(1, 20));
  }
}

std::string DemoBuilder::Phone(int area) {
  // The second part is padded to four digits: area 998 with 123 and 45 gives "+52 998 123 0045" in
  // the first style.
  const int a = rng_.Between(100, 999), b = rng_.Between(0, 9999);
  switch (rng_.Below(3)) {
    case 0:
      return Format("+52 %d %03d %04d", area, a, b);
    case 1:
      return Format("(%d) %03d-%04d", area, a, b);
    default:
      return Format("%d %03d %04d ext. 12", area, a, b);
  }
}

std::string DemoBuilder::Webpage(const std::string& name) {
  switch (rng_.Below(3)) {
    case 0:
      return "https://www." + Slug(name) + ".example.mx/";
    case 1:
      return "www." + Slug(name) + ".example.com";  // no scheme: the app adds one
    default:
      return "NONE";
  }
}

std::string DemoBuilder::MapsUrl(const std::string& lat, const std::string& lon) {
  if (rng_.Chance(0.5)) return "https://www.google.com/maps/search/?api=1&query=" + lat + "," + lon;
  return "maps.google.com/?q=" + lat + "," + lon;  // no scheme: the app adds one
}

void DemoBuilder::Position(const DestinationSeed& d, std::string& lat, std::string& lon) {
  // Uniform over a disc of 80% of the destination's radius, so the geocoder finds it.
  const double angle = rng_.Unit() * 2 * kPi;
  // The square root evens out the density, since area grows with the square of the radius. For a
  // 10 km radius, a draw of 0.25 gives 4 km, half of the 8 km limit, and that inner circle holds a
  // quarter of the area.
  const double km = d.radius_km * 0.8 * std::sqrt(rng_.Unit());
  const double dlat = km * std::cos(angle) / 111.32;
  // A degree of longitude shrinks with the cosine of the latitude; dividing by it keeps the disc
  // round on the ground.
  const double dlon = km * std::sin(angle) / (111.32 * std::cos(d.lat * kPi / 180));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", d.lat + dlat);
  lat = buf;
  std::snprintf(buf, sizeof buf, "%.6f", d.lon + dlon);
  lon = buf;
}

}  // namespace devserver::demo
