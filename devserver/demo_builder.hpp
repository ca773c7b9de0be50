#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devserver/database.hpp"
#include "devserver/demo_texts.hpp"
#include "devserver/pictures.hpp"
#include "devserver/prng.hpp"

namespace devserver::demo {

std::string Format(const char* format, int a, int b = 0, int c = 0);

struct PlaceDraft {
  int destination_id = 0, category_id = 0, subcategory_id = 0;
  PlaceKind kind = PlaceKind::kServices;
  std::string name;
  std::optional<std::string> menu;
  int cost = -1;
  std::string webpage, hours_es, hours_en, phone1, phone2, dress_es = "NONE", dress_en = "NONE";
  std::string prices = "NONE", address, description_es, description_en;
  bool recommended = false, promotion = false, restaurant = false, can_reserve = false;
  std::string maps_url, package, lat, lon;
  bool tour = false;
  std::string tour_description_es = "NONE", tour_description_en = "NONE";
  std::string header_es, header_en, tours_es = "NONE", tours_en = "NONE";
};

// Writes the demo rows in a fixed order, drawing every choice from one generator, and collects
// the pictures the rows name. Ids are assigned in insertion order, so a seed fixes them too.
class DemoBuilder {
 public:
  DemoBuilder(Database& db, uint64_t seed) : db_(db), rng_(seed) {}

  Status BuildCatalogue();  // destinations, categories, subcategories, places, carousels
  Status BuildContent();    // tourist information, promotions, city maps, banners
  const std::vector<PictureSpec>& pictures() const { return pictures_; }

 private:
  Status AddDestination(int index, const DestinationSeed& d);
  Status AddPlaces(int destination_id, int index, const CategorySeed& category, int category_id,
                   int subcategory_id, int count, bool phones,
                   const std::vector<const char*>& names);
  Status AddPlace(const PlaceDraft& draft);
  Status AddCarousel(int place_id);
  Status AddTouristEntries(int destination_id, const DestinationSeed& d);
  Status AddPromos(int destination_id);
  Status AddMaps(int destination_id, int index);
  Status AddBanners();

  void Picture(std::string name, PictureStyle style, int w, int h, std::string label,
               std::string caption = {});
  Rgb Colour();
  std::string Address(const DestinationSeed& d);
  std::string Phone(int area);
  std::string Webpage(const std::string& name);
  std::string MapsUrl(const std::string& lat, const std::string& lon);
  void Position(const DestinationSeed& d, std::string& lat, std::string& lon);
  template <class T>
  const T& Pick(std::span<const T> items) {
    return items[static_cast<size_t>(rng_.Below(static_cast<int>(items.size())))];
  }

  Database& db_;
  SplitMix64 rng_;
  std::vector<PictureSpec> pictures_;
  std::set<std::string> picture_names_;
  std::vector<int> carousel_combinations_;  // still to hand out in the current destination
  int next_subcategory_id_;
  int place_counter_ = 0;                        // places of the current destination
  std::vector<int> promotion_places_;            // of the current destination
  std::vector<int> hotel_places_, tour_places_;  // of every destination, for the banners
};

}  // namespace devserver::demo
