/*
 * Answers the app's questions about destinations, categories, subcategories and places from the
 * database. A handler that takes a numeric field parses it before locking; the lock is then held
 * until the reply is built, because the rows are read from the live statement while the JSON is
 * written. Handlers that depend on a destination resolve it with CityOf first, and those given a
 * category or subcategory check that it belongs there before listing. Place lists share PlaceQuery
 * for the SQL and PlacesReply for the output, while the search and the single place call
 * WritePlace themselves.
 */
#include "devserver/action_support.hpp"
#include "devserver/actions.hpp"
#include "devserver/text_fold.hpp"

namespace devserver {

namespace {

// One reply serves both a category that does not exist and one that belongs to another
// destination, since CategoryIn does not tell them apart.
std::string UnknownCategory(const ActionRequest& req) {
  return FailureReply(
      req.Text("Categoría desconocida en este destino.", "Unknown category for this destination."));
}

// Whether the category belongs to the destination.
bool CategoryIn(Database& db, int category_id, int destination_id) {
  Statement q = db.Prepare("SELECT 1 FROM categories WHERE id = ? AND destination_id = ?");
  q.Bind(category_id, destination_id);
  return q.Step();
}

// The clause goes into the SQL as it stands, so callers pass fixed text with "?" and bind the
// values afterwards. It must refer to the table by its alias p.
std::string PlaceQuery(const char* where) {
  return std::string("SELECT ") + kPlaceColumns + " FROM places p " + where;
}

}  // namespace

std::string GetStates(ActionContext& ctx, const ActionRequest&) {
  auto lock = ctx.db.Lock();
  Statement q = ctx.db.Prepare("SELECT name FROM destinations ORDER BY id");
  return ListReply(q, "ESTADOS", [&](JsonWriter& json, const Statement& row) {
    // Only the name is sent, as later requests pick their destination by name in "CITY" and not by
    // an id.
    json.BeginObject().Member("NOMBRE", row.Text(0)).EndObject();
  });
}

std::string GetCategories(ActionContext& ctx, const ActionRequest& req) {
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // The lambda below reads these columns by position, so a column added in the middle shifts the
  // numbers there. Rows come in id order; the priority is passed on without affecting it.
  Statement q = ctx.db.Prepare(
      "SELECT id, name_es, name_en, picture, priority, has_subcategories, is_map "
      "FROM categories WHERE destination_id = ? ORDER BY id");
  q.Bind(city.id);
  return ListReply(q, "CATEGORIAS", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", row.Int(0))
        .Member("NOMBRE", row.Text(req.spanish() ? 1 : 2))
        .Member("URL", ctx.PictureUrl(row.Text(3)))
        .Member("PRIORIDAD", row.Int(4))
        .Member("HAS_SUBCATEGORIES", row.Int(5) != 0)
        .Member("IS_MAP", row.Int(6) != 0)
        .EndObject();
  });
}

std::string GetSubcategories(ActionContext& ctx, const ActionRequest& req) {
  const NumberField category = NumberOf(req, "CATEGORY_ID");
  if (!category.failure.empty()) return category.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // Without this check an unknown category would look like a known one with no subcategories, as
  // both give an empty list. It also ties the category to the destination, so the query below can
  // filter by category alone.
  if (!CategoryIn(ctx.db, category.value, city.id)) return UnknownCategory(req);
  Statement q = ctx.db.Prepare(
      "SELECT id, name_es, name_en, picture, priority FROM subcategories WHERE category_id = ? "
      "ORDER BY id");
  q.Bind(category.value);
  return ListReply(q, "SUBCATEGORIAS", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", row.Int(0))
        .Member("NOMBRE", row.Text(req.spanish() ? 1 : 2))
        .Member("URL", ctx.PictureUrl(row.Text(3)))
        .Member("PRIORIDAD", row.Int(4))
        .EndObject();
  });
}

std::string GetPlacesByCategory(ActionContext& ctx, const ActionRequest& req) {
  const NumberField category = NumberOf(req, "CATEGORY_ID");
  if (!category.failure.empty()) return category.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  if (!CategoryIn(ctx.db, category.value, city.id)) return UnknownCategory(req);
  // Selects by category alone, so places that also have a subcategory are included.
  Statement q = ctx.db.Prepare(PlaceQuery("WHERE p.category_id = ? ORDER BY p.id"));
  q.Bind(category.value);
  return PlacesReply(q, PlaceMembers::kCatalogue, ctx, req);
}

std::string GetPlacesBySubcategory(ActionContext& ctx, const ActionRequest& req) {
  const NumberField sub = NumberOf(req, "SUBCATEGORY_ID");
  if (!sub.failure.empty()) return sub.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // A subcategory is matched to a destination through its category, hence the join.
  Statement known = ctx.db.Prepare(
      "SELECT 1 FROM subcategories s JOIN categories c ON c.id = s.category_id "
      "WHERE s.id = ? AND c.destination_id = ?");
  known.Bind(sub.value, city.id);
  if (!known.Step()) {
    return FailureReply(req.Text("Subcategoría desconocida en este destino.",
                                 "Unknown subcategory for this destination."));
  }
  Statement q = ctx.db.Prepare(PlaceQuery("WHERE p.subcategory_id = ? ORDER BY p.id"));
  q.Bind(sub.value);
  return PlacesReply(q, PlaceMembers::kCatalogue, ctx, req);
}

std::string GetRecommended(ActionContext& ctx, const ActionRequest& req) {
  const NumberField category = NumberOf(req, "CATEGORY_ID");
  if (!category.failure.empty()) return category.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  if (!CategoryIn(ctx.db, category.value, city.id)) return UnknownCategory(req);
  Statement q =
      ctx.db.Prepare(PlaceQuery("WHERE p.category_id = ? AND p.recommended = 1 ORDER BY p.id"));
  q.Bind(category.value);
  return PlacesReply(q, PlaceMembers::kNoMapsLink, ctx, req);
}

// Searches the places of one destination by place, category and subcategory name, so a hit on a
// category name returns all its places there. The LEFT JOIN in the query keeps places without a
// subcategory, which a plain join would drop.
std::string QueryPlace(ActionContext& ctx, const ActionRequest& req) {
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // Matched in memory: a destination has a few dozen places, and folding accents is simpler
  // here than in SQL.
  Statement q = ctx.db.Prepare("SELECT " + std::string(kPlaceColumns) +
                               ", c.name_es, c.name_en, s.name_es, s.name_en FROM places p "
                               "JOIN categories c ON c.id = p.category_id "
                               "LEFT JOIN subcategories s ON s.id = p.subcategory_id "
                               "WHERE p.destination_id = ? ORDER BY p.id");
  q.Bind(city.id);
  // Both sides of the comparison must be folded the same way. An empty needle is found at position
  // 0 of any text and so matches every place.
  const std::string needle = FoldForSearch(req.Field("QUERY"));
  const int lang = req.spanish() ? 0 : 1;
  // The joined names follow the columns of kPlaceColumns, and 32 and 34 rest on that list having
  // 32 entries: Spanish reads columns 32 and 34, English 33 and 35. Changing kPlaceColumns means
  // changing these numbers too. A row that does not match writes nothing, which ListReply allows.
  return ListReply(q, "LUGARES", [&](JsonWriter& json, const Statement& row) {
    const bool match = FoldForSearch(row.Text(1)).find(needle) != std::string::npos ||
                       FoldForSearch(row.Text(32 + lang)).find(needle) != std::string::npos ||
                       FoldForSearch(row.Text(34 + lang)).find(needle) != std::string::npos;
    if (match) WritePlace(json, row, PlaceMembers::kSearch, ctx, req);
  });
}

std::string GetPlace(ActionContext& ctx, const ActionRequest& req) {
  const NumberField place = NumberOf(req, "PLACEID");
  if (!place.failure.empty()) return place.failure;
  auto lock = ctx.db.Lock();
  Statement q = ctx.db.Prepare(PlaceQuery("WHERE p.id = ?"));
  q.Bind(place.value);
  // Step returns false both for no row and for a failed query; the error text tells them apart.
  if (!q.Step()) {
    if (!q.error().empty()) return DatabaseFailure(q.error());
    return FailureReply(req.Text("Lugar desconocido.", "Unknown place."));
  }
  JsonWriter json;
  // The reply is started only once the row is there, so no failure can follow a half-written
  // object. WritePlace supplies the value for the key opened here.
  json.BeginObject().Member("STATUS", 0).Key("LUGAR");
  WritePlace(json, q, PlaceMembers::kCatalogue, ctx, req);
  json.EndObject();
  return json.Take();
}

}  // namespace devserver
