/*
 * Checks the shape of the JSON replies: which members they have, in which order and of which type.
 * WireTest runs once for each row of kCases, posts a valid form for the action and passes the
 * reply's top level and then its records to ExpectMembers. WireTypes covers three replies by hand,
 * because their content depends on the data or on an earlier request. All of them use the shared
 * server, so the forms act on the same database.
 */
#include <gtest/gtest.h>

#include "tests/devserver/good_forms.hpp"

namespace devserver::testing {
namespace {

enum class Type { kString, kInt, kBool, kArray, kObject };

struct Member {
  const char* name;
  Type type;
};

using Members = std::vector<Member>;

// The place object of the catalogue requests, by the set of members each request sends.
Members PlaceMembers(bool category_id, bool maps_url) {
  // The order is part of the check, because ExpectMembers compares it. The two optional members
  // therefore go in at their place in the reply, after CAN_RESERVE and before PAQUETE. CATEGORYID
  // is a string although ID is a number.
  Members m = {{"ID", Type::kInt},
               {"NOMBRE", Type::kString},
               {"URL", Type::kString},
               {"URL_MENU", Type::kString},
               {"COST", Type::kInt},
               {"WEBPAGE", Type::kString},
               {"HORARIO", Type::kString},
               {"TELEFONO1", Type::kString},
               {"TELEFONO2", Type::kString},
               {"CODIGOVESTIMENTA", Type::kString},
               {"RANGOPRECIOS", Type::kString},
               {"DIRECCION", Type::kString},
               {"DESCRIPCION", Type::kString},
               {"ISRECOMENDED", Type::kBool},
               {"ISPROMOTION", Type::kBool},
               {"ISRESTAURANT", Type::kBool},
               {"CAN_RESERVE", Type::kBool}};
  if (category_id) m.push_back({"CATEGORYID", Type::kString});
  if (maps_url) m.push_back({"MAPS_URL", Type::kString});
  Members tail = {{"PAQUETE", Type::kString},         {"LATITUD", Type::kString},
                  {"LONGITUD", Type::kString},        {"ISTOUR", Type::kBool},
                  {"DESCRIPTIONTOUR", Type::kString}, {"HEADERTOURS", Type::kString},
                  {"THEIRTOURS", Type::kString}};
  m.insert(m.end(), tail.begin(), tail.end());
  return m;
}

// For an action with records, `top` also lists the member that holds them, and `nested` names it
// again so that the test can look inside. Without records `nested` is null and `record` stays
// empty.
struct Case {
  const char* action;
  Members top;         // after "STATUS"
  const char* nested;  // the member holding records, if any
  Members record;      // members of each record (elements, or the object itself)
};

// Found by GoogleTest through its argument type; failure messages then show the action and not the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.action;
}

// The check is strict: a number sent as a string or with a fraction is not a kInt. Leaving out a
// default case lets the compiler warn when an enumerator is added but not handled.
bool HasType(simdjson::dom::element e, Type t) {
  switch (t) {
    case Type::kString:
      return e.is_string();
    case Type::kInt:
      return e.is_int64();
    case Type::kBool:
      return e.is_bool();
    case Type::kArray:
      return e.is_array();
    case Type::kObject:
      return e.is_object();
  }
  return false;
}

// Checks the type of each expected member that is present, then compares the full list of names.
// That second step catches missing, extra and reordered members at once: ID, NOMBRE expected
// against NOMBRE, ID received fails although both types are right.
void ExpectMembers(simdjson::dom::element object, const Members& members,
                   const std::string& where) {
  std::vector<std::string> names;
  for (const auto& m : members) {
    names.emplace_back(m.name);
    simdjson::dom::element e;
    // An absent member is passed over here, since the comparison of names below reports it.
    if (object[m.name].get(e) == simdjson::SUCCESS) {
      EXPECT_TRUE(HasType(e, m.type)) << where << "." << m.name;
    }
  }
  EXPECT_EQ(Keys(object), names) << where;
}

class WireTest : public ::testing::TestWithParam<Case> {};

TEST_P(WireTest, ReplyHasExactlyTheMembersTheAppReads) {
  const Case& c = GetParam();
  // PostFields adds nothing to the form, so it goes out just as GoodForm built it; the tests
  // further down use PostAction, which adds ACTION and LENGUAGE around the fields.
  const HttpReply reply = PostFields(SharedServer(), c.action, GoodForm(c.action));
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.content_type, "application/json; charset=utf-8");
  Json json(reply.body);
  ASSERT_EQ(StatusOf(json), 0) << reply.body;
  // STATUS is put in front here, which is why the table leaves it out and why it must come first
  // in each reply.
  Members top = {{"STATUS", Type::kInt}};
  top.insert(top.end(), c.top.begin(), c.top.end());
  ExpectMembers(json.root(), top, c.action);
  if (c.nested == nullptr) return;
  simdjson::dom::element holder = json[c.nested];
  // GETPLACE and GETPUBLICIDAD hold a single record as an object, which is checked directly; the
  // other holders are arrays and have each element checked.
  if (holder.is_object()) {
    ExpectMembers(holder, c.record, c.nested);
    return;
  }
  size_t count = 0;
  for (auto element : Array(holder)) {
    // Failures name the element, for example "LUGARES[0].ID".
    ExpectMembers(element, c.record, std::string(c.nested) + "[" + std::to_string(count++) + "]");
  }
  // An empty array would pass the loop without a single check, so at least one record is required.
  EXPECT_GT(count, 0u) << c.nested;
}

// The place lists differ only in the two PlaceMembers flags: QUERYPLACE alone sends CATEGORYID,
// and GETPLACESBYPROMOTION leaves out MAPS_URL. GETMAPS sends its ID as a string, unlike the other
// records that have one.
const Case kCases[] = {
    {"TEST_VERSION", {}, nullptr, {}},
    {"LOGIN", {{"ID", Type::kInt}}, nullptr, {}},
    {"NEWREGISTERLOGIN", {{"ID", Type::kInt}}, nullptr, {}},
    {"LOGINFB", {{"ID", Type::kInt}}, nullptr, {}},
    {"REGISTER", {}, nullptr, {}},
    {"RecoverPassword", {}, nullptr, {}},
    {"GETSTATES", {{"ESTADOS", Type::kArray}}, "ESTADOS", {{"NOMBRE", Type::kString}}},
    {"GETCATEGORIES",
     {{"CATEGORIAS", Type::kArray}},
     "CATEGORIAS",
     {{"ID", Type::kInt},
      {"NOMBRE", Type::kString},
      {"URL", Type::kString},
      {"PRIORIDAD", Type::kInt},
      {"HAS_SUBCATEGORIES", Type::kBool},
      {"IS_MAP", Type::kBool}}},
    {"GETSUBCATEGORIES",
     {{"SUBCATEGORIAS", Type::kArray}},
     "SUBCATEGORIAS",
     {{"ID", Type::kInt},
      {"NOMBRE", Type::kString},
      {"URL", Type::kString},
      {"PRIORIDAD", Type::kInt}}},
    {"GETPLACESBYCATEGORY", {{"LUGARES", Type::kArray}}, "LUGARES", PlaceMembers(false, true)},
    {"GETPLACESBYSUBCATEGORY", {{"LUGARES", Type::kArray}}, "LUGARES", PlaceMembers(false, true)},
    {"GETPLACESBYPROMOTION", {{"LUGARES", Type::kArray}}, "LUGARES", PlaceMembers(false, false)},
    {"QUERYPLACE", {{"LUGARES", Type::kArray}}, "LUGARES", PlaceMembers(true, true)},
    {"GETPLACE", {{"LUGAR", Type::kObject}}, "LUGAR", PlaceMembers(false, true)},
    {"ADDFAVORITOS", {}, nullptr, {}},
    {"GETPUBLICIDAD",
     {{"PUBLICIDAD", Type::kObject}},
     "PUBLICIDAD",
     {{"NAME", Type::kString},
      {"URLFILE", Type::kString},
      {"ISIMAGE", Type::kBool},
      {"ISVIDEO", Type::kBool},
      {"URL", Type::kString},
      {"LUGARID", Type::kInt},
      {"URLPHOTO", Type::kString}}},
    {"GETPROMOS",
     {{"PROMOS", Type::kArray}},
     "PROMOS",
     {{"ID", Type::kInt},
      {"NOMBRE", Type::kString},
      {"URL", Type::kString},
      {"LUGARID", Type::kInt}}},
    {"GETCATEGORIESINFOTOURIST",
     {{"CATEGORIAS", Type::kArray}},
     "CATEGORIAS",
     {{"ID", Type::kInt},
      {"NOMBRE", Type::kString},
      {"PRIORIDAD", Type::kInt},
      {"URL", Type::kString}}},
    {"SENDRESERVATION", {}, nullptr, {}},
    {"GETMAPS",
     {{"MAPA", Type::kArray}},
     "MAPA",
     {{"ID", Type::kString},
      {"NOMBRE", Type::kString},
      {"URL_MAP", Type::kString},
      {"URL_PHOTO", Type::kString}}},
};

// The action becomes part of the test name, so each action may appear only once in the table and
// must consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, WireTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.action); });

// Replies whose record members depend on the data: checked for type only.
TEST(WireTypes, FavouritesCarouselAndTouristEntries) {
  const Server& server = SharedServer();
  // Comes first so that the user has a favourite to list; its own reply is not looked at, but the
  // size check below fails if nothing was stored.
  PostAction(server, "ADDFAVORITOS", GoodFields("ADDFAVORITOS"));
  Json favourites(PostAction(server, "GETFAVORITOS", GoodFields("GETFAVORITOS")).body);
  ASSERT_EQ(StatusOf(favourites), 0);
  ASSERT_GT(Array(favourites["LUGARES"]).size(), 0u);
  ExpectMembers(favourites["LUGARES"].at(0).value_unsafe(), PlaceMembers(false, false), "fav");

  Json carousel(PostAction(server, "GETCARROUSEL", GoodFields("GETCARROUSEL")).body);
  ASSERT_EQ(StatusOf(carousel), 0);
  EXPECT_EQ(Keys(carousel.root()), (std::vector<std::string>{"STATUS", "CARRUSEL"}));
  for (const auto& key : Keys(carousel["CARRUSEL"])) {
    // The photo members vary with the data, so any name that starts with "URLPHOTO" is accepted.
    EXPECT_TRUE(key == "URLVIDEO" || key.rfind("URLPHOTO", 0) == 0) << key;
    EXPECT_TRUE(carousel["CARRUSEL"][key].is_string()) << key;
  }

  Json entries(PostAction(server, "GETPLACESBYCATEGORYINFOTOURIST",
                          GoodFields("GETPLACESBYCATEGORYINFOTOURIST"))
                   .body);
  ASSERT_EQ(StatusOf(entries), 0);
  EXPECT_EQ(Keys(entries.root()), (std::vector<std::string>{"STATUS", "LUGARES"}));
  for (auto e : Array(entries["LUGARES"])) {
    for (const auto& key : Keys(e)) {
      // Works in both directions: ID must be an integer, and no other member may be one.
      EXPECT_EQ(e[key].is_int64(), key == "ID") << key;
    }
  }
}

}  // namespace
}  // namespace devserver::testing
