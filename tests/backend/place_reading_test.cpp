/*
 * Reads JSON text into place, category and subcategory records and checks each field, for single
 * records and for whole lists. A place can be read alone by ReadLugar or as part of a list by
 * ReadLugares, and both must give the same texts; PlaceMembers chooses which optional members are
 * read. Lists built by ReadLugares may lend their texts from shared blocks, so the later tests
 * check how long records live: one held by reference, copied or moved out must stay whole after
 * its list is cleared.
 */
#include "backend/place_reading.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/json.hpp"

namespace backend {
namespace {

using core::PAQUETE;

// Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. The
// text is printed on failure, which identifies the input when a test parses several.
platform::JsonDocument Parse(const std::string& text) {
  auto doc = platform::JsonDocument::Parse(text);
  EXPECT_TRUE(doc.ok()) << text;
  return std::move(doc.value());
}

// Every place member, with a distinct value each.
constexpr const char* kFullPlace = R"({
  "ID": 12, "NOMBRE": "Casa Azul", "URL": "http://h/p/12.jpg", "URL_MENU": "http://h/m/12.jpg",
  "COST": 3, "WEBPAGE": "casa.example", "HORARIO": "9-18", "TELEFONO1": "555 1",
  "TELEFONO2": "555 2", "CODIGOVESTIMENTA": "Casual", "RANGOPRECIOS": "$$",
  "DIRECCION": "Calle 1, Centro", "DESCRIPCION": "Museo", "ISRECOMENDED": true,
  "ISPROMOTION": "False", "ISRESTAURANT": 0, "CAN_RESERVE": "true", "CATEGORYID": "7",
  "MAPS_URL": "maps.example/12", "PAQUETE": "ORO", "LATITUD": "19.5", "LONGITUD": "-99.25",
  "ISTOUR": false, "DESCRIPTIONTOUR": "Recorrido", "HEADERTOURS": "Cabecera",
  "THEIRTOURS": "Tour A"})";

// The flags come in different kinds on purpose: true, "False", 0 and "true". DIRECCION fills two
// fields, and each coordinate is kept both as its text and as a number.
TEST(PlaceReading, ReadsEveryRowOfTheTable) {
  const auto doc = Parse(kFullPlace);
  // Under kSearch both optional members, CATEGORYID and MAPS_URL, are read, so this one call can
  // cover the whole table.
  const core::LugarRef p = ReadLugar(doc.root(), PlaceMembers::kSearch);
  EXPECT_EQ(p->id, 12);
  EXPECT_EQ(p->name, "Casa Azul");
  EXPECT_EQ(p->url_photo, "http://h/p/12.jpg");
  EXPECT_EQ(p->url_menu, "http://h/m/12.jpg");
  EXPECT_EQ(p->cost, 3);
  EXPECT_EQ(p->webpage, "casa.example");
  EXPECT_EQ(p->horario, "9-18");
  EXPECT_EQ(p->telefono1, "555 1");
  EXPECT_EQ(p->telefono2, "555 2");
  EXPECT_EQ(p->codigoVestimenta, "Casual");
  EXPECT_EQ(p->rangoPrecios, "$$");
  EXPECT_EQ(p->direccionCompleta, "Calle 1, Centro");
  EXPECT_EQ(p->direccion, "Calle 1, Centro");
  EXPECT_EQ(p->descripcion, "Museo");
  EXPECT_TRUE(p->isRecomended);
  EXPECT_FALSE(p->isPromotion);
  EXPECT_TRUE(p->isRestaurant);  // the number 0 is a non-empty value
  EXPECT_TRUE(p->can_reserve);
  EXPECT_EQ(p->category_id, "7");
  EXPECT_EQ(p->maps_url, "maps.example/12");
  EXPECT_EQ(p->paquete, PAQUETE::ORO);
  EXPECT_EQ(p->lat, "19.5");
  EXPECT_EQ(p->lon, "-99.25");
  // 19.5 and -99.25 have exact binary forms, so no rounding can hide a wrong conversion.
  EXPECT_DOUBLE_EQ(p->latitud, 19.5);
  EXPECT_DOUBLE_EQ(p->longitud, -99.25);
  EXPECT_FALSE(p->isTour);
  EXPECT_EQ(p->DescriptionTour, "Recorrido");
  EXPECT_EQ(p->HeaderTour, "Cabecera");
  EXPECT_EQ(p->TheirTours, "Tour A");
  // Fields outside the table keep their construction values.
  EXPECT_EQ(p->photo, nullptr);
  EXPECT_EQ(p->subcategoria, nullptr);
  EXPECT_EQ(p->location, nullptr);
  EXPECT_FALSE(p->carrouselVideo.has_value());
  EXPECT_TRUE(p->carrouselImg.empty());
}

// The same JSON is read three times, so the differences come from PlaceMembers alone. A category
// of "-1" means the member was not read, although the JSON holds "7"; a link that is not read
// stays without a value.
TEST(PlaceReading, OptionalRowsPerRequest) {
  struct Case {
    const char* name;
    PlaceMembers members;
    core::OptionalText category_id;
    core::OptionalText maps_url;
  };
  const Case cases[] = {
      {"catalogue", PlaceMembers::kCatalogue, "-1", "maps.example/12"},
      {"recommended_and_favourites", PlaceMembers::kNoMapsLink, "-1", std::nullopt},
      {"search", PlaceMembers::kSearch, "7", "maps.example/12"},
  };
  const auto doc = Parse(kFullPlace);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::LugarRef p = ReadLugar(doc.root(), c.members);
    EXPECT_EQ(p->category_id, c.category_id);
    EXPECT_EQ(p->maps_url, c.maps_url);
    EXPECT_EQ(p->name, "Casa Azul");
  }
}

// A member that is read but missing gives 0 or no value, which differs from a record nobody
// filled: a new Lugar has id -1, and here the id becomes 0.
TEST(PlaceReading, MissingMembersAreReadNotLeftAtConstructionValues) {
  const auto doc = Parse(R"({"LATITUD": "norte"})");
  const core::LugarRef p = ReadLugar(doc.root(), PlaceMembers::kSearch);
  EXPECT_EQ(p->id, 0);
  EXPECT_EQ(p->cost, 0);
  EXPECT_FALSE(p->name.has_value());
  EXPECT_FALSE(p->url_photo.has_value());
  EXPECT_FALSE(p->direccion.has_value());
  EXPECT_FALSE(p->direccionCompleta.has_value());
  EXPECT_FALSE(p->category_id.has_value());  // read by the search, so absent
  // The text is kept even when it is no number; only the numeric latitude falls back to 0.
  EXPECT_EQ(p->lat, "norte");
  EXPECT_DOUBLE_EQ(p->latitud, 0);
  EXPECT_FALSE(p->lon.has_value());
  EXPECT_EQ(p->paquete, PAQUETE::NONE);
  EXPECT_FALSE(p->isTour);
}

// For flags, the number 0 counts as true, while "False" and an empty text count as false. The
// package word must match whole and in capitals: "PLA" gives PLATA, but "PLATINO", which starts
// with the same letters, gives NONE.
TEST(PlaceReading, EdgeCasesOfSingleMembers) {
  struct Case {
    const char* name;
    const char* json;
    bool is_tour;
    PAQUETE paquete;
  };
  const Case cases[] = {
      {"istour_zero_is_tour", R"({"ISTOUR": 0})", true, PAQUETE::NONE},
      {"istour_text_false", R"({"ISTOUR": "False"})", false, PAQUETE::NONE},
      {"istour_empty_text", R"({"ISTOUR": ""})", false, PAQUETE::NONE},
      {"paquete_lower_case", R"({"PAQUETE": "oro"})", false, PAQUETE::NONE},
      {"paquete_other_word", R"({"PAQUETE": "PLATINO"})", false, PAQUETE::NONE},
      {"paquete_plata", R"({"PAQUETE": "PLA"})", false, PAQUETE::PLATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = Parse(c.json);
    const core::LugarRef p = ReadLugar(doc.root(), PlaceMembers::kCatalogue);
    EXPECT_EQ(p->isTour, c.is_tour);
    EXPECT_EQ(p->paquete, c.paquete);
  }
}

// With ID 5 followed by ID 6 the record keeps 5. The repeated DIRECCION shows the same for a
// member that fills two fields, which must agree on "primera". The unknown member is passed over.
TEST(PlaceReading, MemberOrderDoesNotMatterAndTheFirstOfTwoEqualKeysWins) {
  const auto doc = Parse(
      R"({"THEIRTOURS": "T", "DIRECCION": "primera", "ID": 5, "DIRECCION": "segunda",
          "NOMBRE": "N", "ID": 6, "UNKNOWN": 1})");
  const core::LugarRef p = ReadLugar(doc.root(), PlaceMembers::kCatalogue);
  EXPECT_EQ(p->id, 5);
  EXPECT_EQ(p->name, "N");
  EXPECT_EQ(p->TheirTours, "T");
  EXPECT_EQ(p->direccion, "primera");
  EXPECT_EQ(p->direccionCompleta, "primera");
}

// The element is the number 17. The reader still returns a record, so a list can keep one record
// for each element and callers need no null check. The category is "-1" because kCatalogue does
// not read it.
TEST(PlaceReading, ANonObjectGivesARecordOfMissingMembers) {
  const auto doc = Parse(R"([17])");
  const core::LugarRef p = ReadLugar(doc.root().at(0), PlaceMembers::kCatalogue);
  EXPECT_EQ(p->id, 0);
  EXPECT_FALSE(p->name.has_value());
  EXPECT_EQ(p->category_id, "-1");
}

// Numbers are taken from text or from a fraction without remainder: "4" gives 4 and 2.0 gives 2.
// "TRUE" in capitals is a true flag and the empty text a false one.
TEST(PlaceReading, Categoria) {
  const auto doc = Parse(
      R"({"ID": "4", "NOMBRE": "Museos", "URL": "http://h/c/4.jpg", "PRIORIDAD": 2.0,
          "HAS_SUBCATEGORIES": "TRUE", "IS_MAP": ""})");
  const core::CategoriaRef c = ReadCategoria(doc.root());
  EXPECT_EQ(c->id, 4);
  EXPECT_EQ(c->name, "Museos");
  EXPECT_EQ(c->url_photo, "http://h/c/4.jpg");
  EXPECT_EQ(c->priority, 2);
  EXPECT_TRUE(c->has_subcategories);
  EXPECT_FALSE(c->is_map);
  // The reader fills only the category's own fields; its places and subcategories are left empty.
  EXPECT_TRUE(c->lugares.empty());
  EXPECT_TRUE(c->subcategorias.empty());

  // An object without members gives zeros and absent texts, the same fallbacks as for a place.
  const auto empty = Parse("{}");
  const core::CategoriaRef d = ReadCategoria(empty.root());
  EXPECT_EQ(d->id, 0);
  EXPECT_EQ(d->priority, 0);
  EXPECT_FALSE(d->name.has_value());
  EXPECT_FALSE(d->url_photo.has_value());
}

TEST(PlaceReading, Subcategoria) {
  const auto doc =
      Parse(R"({"ID": 9, "NOMBRE": "Bares", "URL": null, "PRIORIDAD": "3", "IS_MAP": true})");
  const core::SubcategoriaRef s = ReadSubcategoria(doc.root());
  EXPECT_EQ(s->id, 9);
  EXPECT_EQ(s->name, "Bares");
  // A JSON null reads as no value, just as a missing member does.
  EXPECT_FALSE(s->url_photo.has_value());
  EXPECT_EQ(s->priority, 3);
  EXPECT_EQ(s->photo, nullptr);
}

TEST(PlaceReading, RefillListKeepsTheListObjectAndReplyOrder) {
  // The list starts with one unfilled record, so the test can tell replacing the records from
  // writing over them.
  core::LugarList list = {std::make_shared<core::Lugar>()};
  const core::LugarRef old = list[0];  // a selection holding a record of the earlier reply
  const auto doc = Parse(R"({"LUGARES": [{"ID": 3}, {"ID": 1}, 5], "OTHER": {}})");
  // One record is made for each element, in the order of the reply. The 5 is no object but still
  // takes its place as a record with id 0, so positions match the reply.
  RefillList(list, doc.root()["LUGARES"],
             [](const platform::JsonValue& v) { return ReadLugar(v, PlaceMembers::kCatalogue); });
  ASSERT_EQ(list.size(), 3u);
  EXPECT_NE(list[0], old);
  // Still the value from construction: the refill made new records and did not touch the one a
  // selection holds.
  EXPECT_EQ(old->id, -1);
  EXPECT_EQ(list[0]->id, 3);
  EXPECT_EQ(list[1]->id, 1);
  EXPECT_EQ(list[2]->id, 0);

  // "MISSING" is absent and "OTHER" is an object. Neither is an array, so no records result, and
  // those of the earlier reply must not remain after the first of the two calls.
  for (const char* member : {"MISSING", "OTHER"}) {
    RefillList(list, doc.root()[member],
               [](const platform::JsonValue& v) { return ReadLugar(v, PlaceMembers::kCatalogue); });
    EXPECT_TRUE(list.empty()) << member;
  }
}

}  // namespace
}  // namespace backend

namespace backend {
namespace {

TEST(PlaceReading, ReadLugaresRefillsAndAKeptPlaceOutlivesTheList) {
  core::LugarList list = {std::make_shared<core::Lugar>()};
  const auto doc = Parse(R"({"LUGARES": [{"ID": 3, "NOMBRE": "Tres, con un nombre largo"},
                                         {"ID": 1, "MAPS_URL": "m", "CATEGORYID": "9"}, 5]})");
  // Behaves like RefillList above: the old record is dropped, the order is kept, and the element
  // that is no object becomes a record with id 0.
  ReadLugares(doc.root()["LUGARES"], PlaceMembers::kSearch, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->id, 3);
  EXPECT_EQ(list[1]->id, 1);
  EXPECT_EQ(list[1]->maps_url, "m");
  EXPECT_EQ(list[1]->category_id, "9");
  EXPECT_EQ(list[2]->id, 0);

  core::LugarRef kept = list[0];  // a selection taken from the list
  for (const char* member : {"MISSING", "LUGARES_NOT_AN_ARRAY"}) {
    ReadLugares(doc.root()[member], PlaceMembers::kCatalogue, list);
    EXPECT_TRUE(list.empty()) << member;
  }
  // The list is empty by now, so the name can be read only if the kept reference holds on to the
  // memory behind it.
  EXPECT_EQ(kept->name, "Tres, con un nombre largo");
  // The place must also stay writable, not just readable, after its list has let it go.
  kept->id = 30;  // still a record of its own
  EXPECT_EQ(kept->id, 30);
}

}  // namespace
}  // namespace backend

namespace backend {
namespace {

// The counts 255, 256 and 257 lie around 256, and 600 lies past twice that number. A record lost,
// repeated or shifted where one block ends and the next begins would show as an id that differs
// from its index.
TEST(PlaceReading, ReadLugaresOverSeveralBlocks) {
  for (int count : {255, 256, 257, 600}) {
    SCOPED_TRACE(count);
    std::string text = R"({"LUGARES": [)";
    for (int i = 0; i < count; ++i)
      text += (i ? ",{\"ID\":" : "{\"ID\":") + std::to_string(i) + "}";
    text += "]}";
    const auto doc = Parse(text);
    core::LugarList list;
    ReadLugares(doc.root()["LUGARES"], PlaceMembers::kCatalogue, list);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)]->id, i);
    const core::LugarRef last = list.back();
    // Afterwards last is the only reference the test holds into the blocks, and it must keep its
    // record alive by itself.
    list.clear();
    EXPECT_EQ(last->id, count - 1);
  }
}

}  // namespace
}  // namespace backend

namespace backend {
namespace {

// Every text field a place row fills, for comparing places read either way.
constexpr core::OptionalText core::Lugar::*kTextFields[] = {
    &core::Lugar::name,        &core::Lugar::url_photo,         &core::Lugar::url_menu,
    &core::Lugar::webpage,     &core::Lugar::horario,           &core::Lugar::telefono1,
    &core::Lugar::telefono2,   &core::Lugar::codigoVestimenta,  &core::Lugar::rangoPrecios,
    &core::Lugar::direccion,   &core::Lugar::direccionCompleta, &core::Lugar::descripcion,
    &core::Lugar::category_id, &core::Lugar::maps_url,          &core::Lugar::lat,
    &core::Lugar::lon,         &core::Lugar::DescriptionTour,   &core::Lugar::HeaderTour,
    &core::Lugar::TheirTours,
};

// Places with texts on both sides of the inline limit, some members of other kinds, and a few
// members missing, so that every path of a text row is taken.
std::string LongPlaces(int count) {
  // HORARIO grows with i % 40, from 0 to 39 letters, so its length passes through both short and
  // long texts when count is 40 or more. WEBPAGE is a number, DESCRIPCION an object, TELEFONO1
  // null and HEADERTOURS a flag, which makes the text rows meet values that are not strings.
  std::string text = R"({"LUGARES": [)";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // The std::string around the first raw literal is needed: without it, the + would have two
    // character pointers as operands, which does not compile.
    text += (i ? "," : "") + std::string(R"({"ID": )") + n + R"(, "NOMBRE": "Lugar de prueba )" +
            n + R"(", "URL": "http://127.0.0.1:8080/pictures/place-)" + n +
            R"(.jpg", "URL_MENU": "", "WEBPAGE": 12345678901234567, "HORARIO": ")" +
            std::string(static_cast<std::size_t>(i % 40), 'h') +
            R"(", "TELEFONO1": null, "DIRECCION": "Calle )" + n +
            R"( Norte, Col. Centro", "DESCRIPCION": {"es": "objeto"}, "CATEGORYID": ")" + n +
            R"(", "MAPS_URL": "https://www.google.com/maps/search/?api=1&query=)" + n +
            R"(", "LATITUD": "20.000370", "LONGITUD": -87.5, "HEADERTOURS": true})";
  }
  return text + "]}";
}

// Reading a place alone serves as the expected result for the same place read in a list. All three
// member sets are tried, and 300 places are more than the 256 around which the block test above
// counts.
TEST(PlaceReading, ReadLugaresReadsEveryTextAsReadLugarDoes) {
  const auto doc = Parse(LongPlaces(300));
  for (PlaceMembers members :
       {PlaceMembers::kCatalogue, PlaceMembers::kNoMapsLink, PlaceMembers::kSearch}) {
    core::LugarList list;
    ReadLugares(doc.root()["LUGARES"], members, list);
    ASSERT_EQ(list.size(), 300u);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Reads the same element of the same document, so a difference can only come from the way of
      // reading.
      const core::LugarRef alone = ReadLugar(doc.root()["LUGARES"].at(i), members);
      for (auto field : kTextFields) {
        ASSERT_EQ((*list[i]).*field, (*alone).*field) << "place " << i;
      }
      // Exact comparison is right here, since both ways must make the same number from the same
      // JSON value.
      ASSERT_EQ(list[i]->latitud, alone->latitud);
      ASSERT_EQ(list[i]->longitud, alone->longitud);
    }
    // Equal texts would not show whether the list lends them or owns them, so one long text is
    // asked directly.
    EXPECT_TRUE(list[5]->url_photo.borrowed());
  }
}

TEST(PlaceReading, APlaceCopiedOrMovedOutOfItsBlockOutlivesIt) {
  const auto doc = Parse(LongPlaces(3));
  core::LugarList list;
  ReadLugares(doc.root()["LUGARES"], PlaceMembers::kCatalogue, list);
  // Comes from ReadLugar and not from the list, so it does not depend on the block that is about
  // to go.
  const core::Lugar expected = *ReadLugar(doc.root()["LUGARES"].at(1), PlaceMembers::kCatalogue);
  // Must come before the move below, which may leave the listed place without its texts.
  const core::Lugar copied = *list[1];
  const core::Lugar moved = std::move(*list[1]);
  // Screens write over the texts of listed places; the block must not free what it lent.
  list[0]->url_photo = "http://127.0.0.1:8080/pictures/another-place.jpg";
  list[0]->name = std::nullopt;
  // The source was replaced just above, so this hands a text the block never lent to another place
  // in it. Both places are then destroyed with the block.
  list[2]->maps_url = list[0]->url_photo;
  list.clear();  // the last reference to the block: under ASan, borrowed texts would fault below
  for (auto field : kTextFields) {
    EXPECT_EQ(copied.*field, expected.*field);
    EXPECT_EQ(moved.*field, expected.*field);
    // The values being right is not enough: a text still marked as borrowed would point into the
    // block that is gone. The check covers every text field, short, long or absent.
    EXPECT_FALSE((copied.*field).borrowed());
    EXPECT_FALSE((moved.*field).borrowed());
  }
}

}  // namespace
}  // namespace backend
