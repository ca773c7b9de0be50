#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devserver::demo {

struct Bilingual {
  const char* es;
  const char* en;
};

struct DestinationSeed {
  const char* name;      // as the backend spells it ("CITY")
  const char* locality;  // as the geocoding service spells it
  const char* display;   // as texts mention it
  double lat, lon, radius_km;
  std::vector<const char*> streets;
};

enum class PlaceKind { kNature, kRestaurant, kHotel, kTour, kNightlife, kShopping, kServices };

struct SubcategorySeed {
  Bilingual name;
  const char* slug;
  int places;
  bool phones;
  std::vector<const char*> names;  // place names to draw from
};

struct CategorySeed {
  Bilingual name;
  const char* slug;
  PlaceKind kind;
  bool is_map;
  int places;  // without subcategories
  std::vector<const char*> names;
  std::vector<SubcategorySeed> subcategories;
};

struct TouristCategorySeed {
  Bilingual name;
  bool phones;
  std::vector<const char*> names;
};

std::span<const DestinationSeed> Destinations();
std::span<const CategorySeed> Categories();
std::span<const TouristCategorySeed> TouristCategories();

std::span<const Bilingual> Descriptions();  // "{name}" and "{dest}" are filled in
std::span<const Bilingual> Hours();
std::span<const Bilingual> NightHours();
std::span<const Bilingual> DressCodes();
std::span<const char* const> PriceRanges();  // index + 1 is the price level
std::span<const Bilingual> TourStops();
std::span<const Bilingual> Promotions();
std::span<const Bilingual> CityMaps();
std::span<const Bilingual> TouristHeaders();
std::span<const Bilingual> TouristDescriptions();
Bilingual Header(PlaceKind kind);  // "{dest}" is filled in; tours have their own

// Replaces every "{key}" in `text` by `value`.
std::string Fill(std::string text, std::string_view key, std::string_view value);

}  // namespace devserver::demo
