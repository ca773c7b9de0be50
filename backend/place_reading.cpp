/*
 * Turns reply objects into places, categories and subcategories through member tables, whose rows
 * tie a JSON member name to a field and the reading that fills it. The place rows are written
 * once, and PlaceTable derives three tables from them by leaving optional members out. Single
 * records get an allocation of their own, while ReadLugares fills blocks of places that share a
 * text arena and are owned jointly by the list entries pointing into them.
 */
#include "backend/place_reading.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace backend {

namespace {

using core::Lugar;
using LugarTable = MemberTable<Lugar>;

// These two names serve both as row names and as the names to skip, so rows and filter cannot
// drift apart.
constexpr std::string_view kCategoryId = "CATEGORYID";
constexpr std::string_view kMapsUrl = "MAPS_URL";

// Rows 1 to 29 of the place object.
constexpr std::array<LugarTable::Row, 29> kPlaceRows = {
    Into<&Lugar::id, ReadWholeNumber>("ID"),
    Into<&Lugar::name, ReadText>("NOMBRE"),
    Into<&Lugar::url_photo, ReadText>("URL"),
    Into<&Lugar::url_menu, ReadText>("URL_MENU"),
    Into<&Lugar::cost, ReadWholeNumber>("COST"),
    Into<&Lugar::webpage, ReadText>("WEBPAGE"),
    Into<&Lugar::horario, ReadText>("HORARIO"),
    Into<&Lugar::telefono1, ReadText>("TELEFONO1"),
    Into<&Lugar::telefono2, ReadText>("TELEFONO2"),
    Into<&Lugar::codigoVestimenta, ReadText>("CODIGOVESTIMENTA"),
    Into<&Lugar::rangoPrecios, ReadText>("RANGOPRECIOS"),
    Into<&Lugar::direccionCompleta, ReadText>("DIRECCION"),
    Into<&Lugar::direccion, ReadText>("DIRECCION"),
    Into<&Lugar::descripcion, ReadText>("DESCRIPCION"),
    Into<&Lugar::isRecomended, ReadFlag>("ISRECOMENDED"),
    Into<&Lugar::isPromotion, ReadFlag>("ISPROMOTION"),
    Into<&Lugar::isRestaurant, ReadFlag>("ISRESTAURANT"),
    Into<&Lugar::can_reserve, ReadFlag>("CAN_RESERVE"),
    Into<&Lugar::category_id, ReadText>(kCategoryId),
    Into<&Lugar::maps_url, ReadText>(kMapsUrl),
    Into<&Lugar::paquete, ReadPackage>("PAQUETE"),
    Into<&Lugar::lat, ReadText>("LATITUD"),
    Into<&Lugar::lon, ReadText>("LONGITUD"),
    Into<&Lugar::latitud, ReadDecimal>("LATITUD"),
    Into<&Lugar::longitud, ReadDecimal>("LONGITUD"),
    Into<&Lugar::isTour, ReadFlag>("ISTOUR"),
    Into<&Lugar::DescriptionTour, ReadText>("DESCRIPTIONTOUR"),
    Into<&Lugar::HeaderTour, ReadText>("HEADERTOURS"),
    Into<&Lugar::TheirTours, ReadText>("THEIRTOURS"),
};

// Drops each row carrying a skipped name and keeps the order of the rest. A name used by two rows,
// as "LATITUD" is for text and for number, would lose both.
LugarTable TableWithout(std::string_view skip1, std::string_view skip2) {
  std::vector<LugarTable::Row> rows;
  for (const LugarTable::Row& row : kPlaceRows) {
    if (row.member != skip1 && row.member != skip2) rows.push_back(row);
  }
  return LugarTable(rows.begin(), rows.end());
}

}  // namespace

const MemberTable<Lugar>& PlaceTable(PlaceMembers members) {
  // Built on the first call and kept for the run, so returned references stay valid;
  // initialisation of local statics is thread-safe. Giving one name twice skips just that one: of
  // 29 rows this table keeps 28, the next 27 and the search all 29.
  static const LugarTable catalogue = TableWithout(kCategoryId, kCategoryId);
  static const LugarTable no_maps_link = TableWithout(kCategoryId, kMapsUrl);
  static const LugarTable search(kPlaceRows.begin(), kPlaceRows.end());
  switch (members) {
    case PlaceMembers::kNoMapsLink:
      return no_maps_link;
    case PlaceMembers::kSearch:
      return search;
    // Leaves the switch for the final return, which also gives any value outside the enum the
    // catalogue table.
    case PlaceMembers::kCatalogue:
      break;
  }
  return catalogue;
}

core::LugarRef ReadLugar(const platform::JsonValue& object, PlaceMembers members) {
  auto lugar = std::make_shared<Lugar>();
  PlaceTable(members).Read(object, *lugar);
  return lugar;
}

namespace {

// Places are allocated in blocks, not one by one: a list can hold ten thousand. A block stays
// under the allocator's threshold for mapping fresh pages, and its places borrow their long
// texts from the block's arena instead of allocating each.
constexpr std::size_t kBlock = 256;

struct PlaceBlock {
  // The array is default-initialised: constructors and member initialisers run, but a member with
  // neither holds no defined value until it is read.
  explicit PlaceBlock(std::size_t count) : places(std::make_unique_for_overwrite<Lugar[]>(count)) {}
  core::TextArena texts;  // declared first, so it goes after the places that borrow from it
  std::unique_ptr<Lugar[]> places;
};

}  // namespace

void ReadLugares(const platform::JsonValue& array, PlaceMembers members, core::LugarList& lugares) {
  const LugarTable& table = PlaceTable(members);
  // Gives up the list's shares in its old blocks; a block goes once no place in it is held
  // elsewhere.
  lugares.clear();
  const std::size_t count = array.is_array() ? array.size() : 0;
  lugares.reserve(count);
  // Each entry shares ownership of its block, so a place kept by a selection stays valid (and
  // keeps its block and its texts).
  std::shared_ptr<PlaceBlock> block;
  // Starting as if a block were full makes the first element allocate one, and an empty array
  // allocate none.
  std::size_t used = kBlock;
  for (const platform::JsonValue& object : array.elements()) {
    if (used == kBlock) {
      // The list's size is the number of places already read, so the last block is cut to fit: 600
      // elements give blocks of 256, 256 and 88.
      block = std::make_shared<PlaceBlock>(std::min(kBlock, count - lugares.size()));
      used = 0;
    }
    Lugar& lugar = block->places[used];
    // Passing the arena lets long texts live in the block, so a place must not outlive it.
    table.Read(object, lugar, block->texts);
    // The entry points at one place but counts as an owner of the whole block, so no place needs a
    // control block of its own.
    lugares.emplace_back(block, &lugar);
    ++used;
  }
}

// The table is built on the first call and reused; each call returns a new record that shares
// nothing with earlier ones.
core::CategoriaRef ReadCategoria(const platform::JsonValue& object) {
  using core::Categoria;
  static const MemberTable<Categoria> table = {
      Into<&Categoria::id, ReadWholeNumber>("ID"),
      Into<&Categoria::name, ReadText>("NOMBRE"),
      Into<&Categoria::url_photo, ReadText>("URL"),
      Into<&Categoria::priority, ReadWholeNumber>("PRIORIDAD"),
      Into<&Categoria::has_subcategories, ReadFlag>("HAS_SUBCATEGORIES"),
      Into<&Categoria::is_map, ReadFlag>("IS_MAP"),
  };
  auto categoria = std::make_shared<Categoria>();
  table.Read(object, *categoria);
  return categoria;
}

core::SubcategoriaRef ReadSubcategoria(const platform::JsonValue& object) {
  using core::Subcategoria;
  // The same names as the first four category rows, but bound to Subcategoria fields, so a renamed
  // reply member must be changed in both tables.
  static const MemberTable<Subcategoria> table = {
      Into<&Subcategoria::id, ReadWholeNumber>("ID"),
      Into<&Subcategoria::name, ReadText>("NOMBRE"),
      Into<&Subcategoria::url_photo, ReadText>("URL"),
      Into<&Subcategoria::priority, ReadWholeNumber>("PRIORIDAD"),
  };
  auto subcategoria = std::make_shared<Subcategoria>();
  table.Read(object, *subcategoria);
  return subcategoria;
}

}  // namespace backend
