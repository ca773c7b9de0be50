// The records the content and maps requests read from reply objects, with the markers for
// members that are missing or of another type.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/content_requests.hpp"
#include "backend/maps_request.hpp"
#include "platform/json.hpp"

namespace backend {
namespace {

using Dump = std::vector<std::string>;

// Present text is put in quotes, so that an empty text shows as "" and cannot be taken for a
// missing one, which shows as absent without quotes. The overloads below do the same for the other
// field types, and each test's `dump` uses them to turn a record into a list of strings that can
// be compared in one step.
std::string Show(const core::OptionalText& t) {
  return t.has_value() ? "\"" + t.str() + "\"" : "absent";
}
std::string Show(bool b) {
  return b ? "true" : "false";
}
std::string Show(std::int32_t n) {
  return std::to_string(n);
}
// std::to_string writes six decimals, so 20.5 becomes 20.500000. Expected values go through this
// function too instead of spelling that out.
std::string Show(double d) {
  return std::to_string(d);
}

// `expected` holds one string for each value that the test's `dump` lists, in the same order. A
// field added to a dump needs an entry in every case of that test.
struct Case {
  const char* name;
  const char* json;  // the object read
  Dump expected;     // every field of the record, read ones and the rest
};

// Parses each case, passes the value under "OBJECT" to `read` and compares the strings it returns.
// The trace names the case, as one loop serves them all.
void RunCases(const std::vector<Case>& cases,
              const std::function<Dump(const platform::JsonValue&)>& read) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = platform::JsonDocument::Parse(c.json);
    // JSON that does not parse ends the loop, so the cases after it are not run.
    ASSERT_TRUE(doc.ok());
    // A missing member is read from a value that holds nothing, as reply["CARRUSEL"] gives.
    const platform::JsonValue object = doc->root()["OBJECT"];
    EXPECT_EQ(read(object), c.expected);
  }
}

TEST(ContentReadings, Carrusel) {
  const auto dump = [](const platform::JsonValue& o) {
    const core::CarruselRef c = ReadCarrusel(o);
    return Dump{Show(c->url_video),  Show(c->url_photo1), Show(c->url_photo2),
                Show(c->url_photo3), Show(c->url_photo4), Show(c->url_photo5)};
  };
  // Each photo has its own slot, so one left out stays absent and the others do not move up: with
  // URLPHOTO2 alone, the third string is the one filled. A null counts as missing, while the
  // number 7 is kept as the text "7". A reply without the object still gives a record, with all
  // six slots absent.
  RunCases(
      {
          {"every_member",
           R"({"OBJECT": {"URLVIDEO": "v.mp4", "URLPHOTO1": "1.jpg", "URLPHOTO2": "2.jpg",
               "URLPHOTO3": "3.jpg", "URLPHOTO4": "4.jpg", "URLPHOTO5": "5.jpg"}})",
           {"\"v.mp4\"", "\"1.jpg\"", "\"2.jpg\"", "\"3.jpg\"", "\"4.jpg\"", "\"5.jpg\""}},
          {"slots_left_out_are_absent_not_empty",
           R"({"OBJECT": {"URLPHOTO2": "2.jpg"}})",
           {"absent", "absent", "\"2.jpg\"", "absent", "absent", "absent"}},
          {"no_carrusel_member",
           R"({"STATUS": 0})",
           {"absent", "absent", "absent", "absent", "absent", "absent"}},
          {"null_and_number",
           R"({"OBJECT": {"URLVIDEO": null, "URLPHOTO1": 7}})",
           {"absent", "\"7\"", "absent", "absent", "absent", "absent"}},
      },
      dump);
}

TEST(ContentReadings, Publicidad) {
  // The record's names differ from the reply's: URLFILE fills `url`, and URL fills `webpage`.
  // Mixing up the two would send the picture's address to the web page.
  const auto dump = [](const platform::JsonValue& o) {
    const core::PublicidadRef p = ReadPublicidad(o);
    return Dump{Show(p->name),    Show(p->url),     Show(p->isImage),  Show(p->isVideo),
                Show(p->webpage), Show(p->lugarID), Show(p->urlPhoto), Show(p->updated)};
  };
  // The flags accept several types: true gives true, "False" and an empty text give false, and the
  // number 0 gives true. LUGARID "17" is converted to 17, and a missing one becomes 0, the same
  // value as a banner that leads to no place. `updated` is false in every case.
  RunCases(
      {
          {"every_member",
           R"({"OBJECT": {"NAME": "Tacos", "URLFILE": "b.jpg", "ISIMAGE": true,
               "ISVIDEO": "False", "URL": "web.example", "LUGARID": 42, "URLPHOTO": "big.jpg"}})",
           {"\"Tacos\"", "\"b.jpg\"", "true", "false", "\"web.example\"", "42", "\"big.jpg\"",
            "false"}},
          {"banner_to_no_place",
           R"({"OBJECT": {"URL": "NONE", "LUGARID": 0, "URLPHOTO": ""}})",
           {"absent", "absent", "false", "false", "\"NONE\"", "0", "\"\"", "false"}},
          {"no_publicidad_member",
           R"({"STATUS": 0})",
           {"absent", "absent", "false", "false", "absent", "0", "absent", "false"}},
          {"numbers_as_text",
           R"({"OBJECT": {"ISIMAGE": 0, "ISVIDEO": "", "LUGARID": "17"}})",
           {"absent", "absent", "true", "false", "absent", "17", "absent", "false"}},
      },
      dump);
}

TEST(ContentReadings, Promo) {
  // URL fills `url_mini`. `url_promo` has no member of its own in the reply and is listed to show
  // that reading leaves it alone.
  const auto dump = [](const platform::JsonValue& o) {
    const core::PromoRef p = ReadPromo(o);
    return Dump{Show(p->id), Show(p->nombre), Show(p->url_mini), Show(p->id_lugar),
                Show(p->url_promo)};
  };
  // Numbers are cut, not rounded, so 3.9 gives 3, and text that is no number gives 0. `url_promo`
  // stays an empty text, which is not the same as absent.
  RunCases(
      {
          {"every_member",
           R"({"OBJECT": {"ID": 3, "NOMBRE": "2x1", "URL": "p.jpg", "LUGARID": 9}})",
           {"3", "\"2x1\"", "\"p.jpg\"", "9", "\"\""}},  // url_promo keeps its construction value
          {"empty_object", R"({"OBJECT": {}})", {"0", "absent", "absent", "0", "\"\""}},
          {"fraction_and_text",
           R"({"OBJECT": {"ID": 3.9, "LUGARID": "x"}})",
           {"3", "absent", "absent", "0", "\"\""}},
      },
      dump);
}

TEST(ContentReadings, TouristCategoria) {
  // The places are shown as a single flag for an empty list, because this reading does not fill
  // them. They come from a separate request for each category.
  const auto dump = [](const platform::JsonValue& o) {
    const core::CategoriaRef c = ReadTouristCategoria(o);
    return Dump{Show(c->id),
                Show(c->name),
                Show(c->priority),
                Show(c->url_photo),
                Show(c->has_subcategories),
                Show(c->is_map),
                Show(c->lugares.empty())};
  };
  // The first case sends both flags as true and expects false, which proves that they are ignored
  // and not merely missing.
  RunCases(
      {
          {"flags_are_not_read",
           R"({"OBJECT": {"ID": 5, "NOMBRE": "Museos", "PRIORIDAD": 2, "URL": "t.png",
               "HAS_SUBCATEGORIES": true, "IS_MAP": true}})",
           {"5", "\"Museos\"", "2", "\"t.png\"", "false", "false", "true"}},
          {"empty_object",
           R"({"OBJECT": {}})",
           {"0", "absent", "0", "absent", "false", "false", "true"}},
      },
      dump);
}

TEST(ContentReadings, TouristLugar) {
  // DIRECCION fills both address fields, and each coordinate is kept twice, as the text received
  // and as a number. The values read come first and the untouched ones last, so that the expected
  // lists can share one ending.
  const auto dump = [](const platform::JsonValue& o) {
    const core::LugarRef p = ReadTouristLugar(o);
    return Dump{
        Show(p->id), Show(p->name), Show(p->url_photo), Show(p->webpage), Show(p->maps_url),
        Show(p->telefono1), Show(p->direccionCompleta), Show(p->direccion), Show(p->HeaderTour),
        Show(p->descripcion), Show(p->lat), Show(p->lon), Show(p->latitud), Show(p->longitud),
        // Not read: construction values whatever the reply holds.
        Show(p->telefono2), Show(p->horario), Show(p->cost), Show(p->url_menu),
        Show(p->codigoVestimenta), Show(p->rangoPrecios), Show(p->category_id), Show(p->isTour),
        Show(p->isRestaurant), Show(p->can_reserve), Show(static_cast<std::int32_t>(p->paquete))};
  };
  // Eleven values in the order of the second half of the dump. The last one is the package, an
  // enumeration shown as its number.
  const Dump unread = {"\"NONE\"", "\"NONE\"", "-1",    "\"NONE\"", "\"NONE\"", "\"NONE\"",
                       "\"-1\"",   "false",    "false", "false",    "0"};
  // Takes the list by value and appends the shared ending, so a case spells out just the fourteen
  // values that are read.
  auto with_unread = [&unread](Dump read) {
    read.insert(read.end(), unread.begin(), unread.end());
    return read;
  };
  // The first case also carries members such as TELEFONO2, HORARIO and HEADERTOURS, and none of
  // them may show in the record. In the last case "norte" is kept as text while its number falls
  // back to 0, and the number -87 gives both the text "-87" and the value -87.0.
  RunCases(
      {
          {"every_member_and_catalogue_names_ignored",
           R"({"OBJECT": {"ID": 8, "NOMBRE": "Oficina", "URL": "e.jpg", "WEBPAGE": "w",
               "MAPS_URL": "m", "TELEFONO": "555", "DIRECCION": "Calle 2", "HEADER": "Abierto",
               "DESCRIPCION": "Info", "LATITUD": "20.5", "LONGITUD": "-87.25",
               "TELEFONO2": "999", "HORARIO": "24h", "COST": 4, "ISTOUR": true,
               "ISRESTAURANT": true, "CAN_RESERVE": true, "PAQUETE": "ORO",
               "CATEGORYID": "3", "HEADERTOURS": "x"}})",
           with_unread({"8", "\"Oficina\"", "\"e.jpg\"", "\"w\"", "\"m\"", "\"555\"", "\"Calle 2\"",
                        "\"Calle 2\"", "\"Abierto\"", "\"Info\"", "\"20.5\"", "\"-87.25\"",
                        Show(20.5), Show(-87.25)})},
          {"empty_object", R"({"OBJECT": {}})",
           with_unread({"0", "absent", "absent", "absent", "absent", "absent", "absent", "absent",
                        "absent", "absent", "absent", "absent", Show(0.0), Show(0.0)})},
          {"coordinates_not_numbers", R"({"OBJECT": {"LATITUD": "norte", "LONGITUD": -87}})",
           with_unread({"0", "absent", "absent", "absent", "absent", "absent", "absent", "absent",
                        "absent", "absent", "\"norte\"", "\"-87\"", Show(0.0), Show(-87.0)})},
      },
      dump);
}

TEST(ContentReadings, Mapa) {
  const auto dump = [](const platform::JsonValue& o) {
    const core::MapaRef m = ReadMapa(o);
    return Dump{Show(m->id), Show(m->nombre), Show(m->url_mapa), Show(m->url_photo)};
  };
  // Unlike the other records here, a map keeps its id as text, so "4" and 4 in the reply end up
  // the same.
  RunCases(
      {
          {"every_member",
           R"({"OBJECT": {"ID": "4", "NOMBRE": "Centro", "URL_MAP": "map.jpg",
               "URL_PHOTO": "thumb.jpg"}})",
           {"\"4\"", "\"Centro\"", "\"map.jpg\"", "\"thumb.jpg\""}},
          {"number_id_kept_as_text",
           R"({"OBJECT": {"ID": 4}})",
           {"\"4\"", "absent", "absent", "absent"}},
          {"empty_object", R"({"OBJECT": {}})", {"absent", "absent", "absent", "absent"}},
      },
      dump);
}

}  // namespace
}  // namespace backend
