/*
 * Shared parts of the action handlers: reading and checking request fields, looking up cities and
 * users, and turning query rows into replies. A field helper returns a value together with a
 * failure text, and an empty text means the value can be used. Place lists run through the general
 * list writer, which calls back once per row. The functions that query the database take no lock
 * themselves.
 */
#include "devserver/action_support.hpp"

#include "devserver/numbers.hpp"

namespace devserver {

// "12" gives 12 and an empty failure. Text that does not parse gives 0 with a ready reply, so
// callers must test the failure before using the value, since 0 is also a valid number.
NumberField NumberOf(const ActionRequest& req, std::string_view name) {
  const auto value = ParseWholeNumber(req.Field(name));
  if (!value) return {0, FailureReply(std::string(name) + " is not a whole number")};
  return {*value, {}};
}

// CITYID only has to be a whole number; the id returned is the one stored for the name in CITY.
CityField CityOf(ActionContext& ctx, const ActionRequest& req) {
  if (NumberField id = NumberOf(req, "CITYID"); !id.failure.empty()) return {0, id.failure};
  Statement q = ctx.db.Prepare("SELECT id FROM destinations WHERE name = ?");
  q.Bind(req.Field("CITY"));
  if (!q.Step()) {
    return {0, FailureReply(req.Text("Destino desconocido: ", "Unknown destination: ") +
                            req.Field("CITY"))};
  }
  return {static_cast<int>(q.Int(0)), {}};
}

bool UserExists(Database& db, int user_id) {
  Statement q = db.Prepare("SELECT 1 FROM users WHERE id = ?");
  q.Bind(user_id);
  return q.Step();
}

std::string UnknownUser(const ActionRequest& req) {
  return FailureReply(req.Text("Usuario desconocido.", "Unknown user."));
}

// WritePlace reads these by position, from 0 for p.id to 31 for p.tours_en, so inserting or moving
// a column means renumbering there. Each _es column must stand directly before its _en partner,
// and the query must name the places table p.
const char* const kPlaceColumns =
    "p.id, p.name, p.picture, p.menu_picture, p.cost, p.webpage, p.hours_es, p.hours_en, "
    "p.phone1, p.phone2, p.dress_es, p.dress_en, p.prices, p.address, p.description_es, "
    "p.description_en, p.recommended, p.promotion, p.restaurant, p.can_reserve, p.category_id, "
    "p.maps_url, p.package, p.lat, p.lon, p.tour, p.tour_description_es, p.tour_description_en, "
    "p.header_es, p.header_en, p.tours_es, p.tours_en";

void WritePlace(JsonWriter& json, const Statement& row, PlaceMembers members,
                const ActionContext& ctx, const ActionRequest& req) {
  // A bilingual pair of columns starting at `es`.
  auto text = [&](int es) { return row.Text(req.spanish() ? es : es + 1); };
  // For hours, text(6) reads column 6 in Spanish and column 7 otherwise.
  const auto menu = row.OptionalText(3);
  json.BeginObject();
  json.Member("ID", row.Int(0));
  json.Member("NOMBRE", row.Text(1));
  json.Member("URL", ctx.PictureUrl(row.Text(2)));
  json.Member("URL_MENU", menu ? ctx.PictureUrl(*menu) : std::string());  // empty: no menu
  json.Member("COST", row.Int(4));
  json.Member("WEBPAGE", row.Text(5));
  json.Member("HORARIO", text(6));
  json.Member("TELEFONO1", row.Text(8));
  json.Member("TELEFONO2", row.Text(9));
  json.Member("CODIGOVESTIMENTA", text(10));
  json.Member("RANGOPRECIOS", row.Text(12));
  json.Member("DIRECCION", row.Text(13));
  json.Member("DESCRIPCION", text(14));
  json.Member("ISRECOMENDED", row.Int(16) != 0);
  json.Member("ISPROMOTION", row.Int(17) != 0);
  json.Member("ISRESTAURANT", row.Int(18) != 0);
  json.Member("CAN_RESERVE", row.Int(19) != 0);
  // The search screen's category chips compare this text with a category's id.
  if (members == PlaceMembers::kSearch) json.Member("CATEGORYID", std::to_string(row.Int(20)));
  if (members != PlaceMembers::kNoMapsLink) json.Member("MAPS_URL", row.Text(21));
  json.Member("PAQUETE", row.Text(22));
  json.Member("LATITUD", row.Text(23));
  json.Member("LONGITUD", row.Text(24));
  json.Member("ISTOUR", row.Int(25) != 0);
  json.Member("DESCRIPTIONTOUR", text(26));
  json.Member("HEADERTOURS", text(28));
  json.Member("THEIRTOURS", text(30));
  json.EndObject();
}

std::string PlacesReply(Statement& query, PlaceMembers members, const ActionContext& ctx,
                        const ActionRequest& req) {
  return ListReply(query, "LUGARES", [&](JsonWriter& json, const Statement& row) {
    WritePlace(json, row, members, ctx, req);
  });
}

std::string ListReply(Statement& query, std::string_view key,
                      const std::function<void(JsonWriter&, const Statement&)>& row) {
  JsonWriter json;
  json.BeginObject().Member("STATUS", 0).Key(key).BeginArray();
  while (query.Step()) row(json, query);
  // Step also returns false on an error, so the loop's end alone does not prove the list complete.
  // The half-written JSON is then dropped for a failure reply; a query with no rows gives STATUS 0
  // and an empty array.
  if (!query.error().empty()) return DatabaseFailure(query.error());
  json.EndArray().EndObject();
  return json.Take();
}

std::string DatabaseFailure(const std::string& why) {
  return FailureReply("database error: " + why);
}

}  // namespace devserver
