/*
 * Serves the carousel of a place, the rotating banners, the promotions and the tourist
 * information. Numeric fields are checked before the database lock is taken, and the lock is held
 * until the reply is complete. Lists go through ListReply; the carousel and the banner are single
 * objects nested in the reply and are written by hand, after their row has been found. The banner
 * handler is the one that keeps state between requests, a turn counter for each kind.
 */
#include "devserver/action_support.hpp"
#include "devserver/actions.hpp"

namespace devserver {

std::string GetCarrusel(ActionContext& ctx, const ActionRequest& req) {
  const NumberField place = NumberOf(req, "LUGAR_ID");
  if (!place.failure.empty()) return place.failure;
  auto lock = ctx.db.Lock();
  // The destination must be known, but the place may lie in another one: a banner can open
  // any place, and its details then ask for its carousel with the current destination.
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  Statement q = ctx.db.Prepare(
      "SELECT video, photo1, photo2, photo3, photo4, photo5 FROM carousels WHERE place_id = ?");
  q.Bind(place.value);
  // A place counts as known here when it has a row in carousels; the places table is not asked. An
  // error text means the query itself failed.
  if (!q.Step()) {
    if (!q.error().empty()) return DatabaseFailure(q.error());
    return FailureReply(req.Text("Lugar desconocido.", "Unknown place."));
  }
  // A slot without a photo or video is left out: the app counts a member that is present,
  // even an empty one, as a slot.
  JsonWriter json;
  json.BeginObject().Member("STATUS", 0).Key("CARRUSEL").BeginObject();
  if (auto video = q.OptionalText(0)) json.Member("URLVIDEO", ctx.VideoUrl(*video));
  // k is both the column and the number in the member name, because the video takes column 0. Gaps
  // stay as they are: with photo2 NULL the reply has URLPHOTO1 and URLPHOTO3, not a renumbered
  // pair.
  for (int k = 1; k <= 5; ++k) {
    if (auto photo = q.OptionalText(k)) {
      json.Member("URLPHOTO" + std::to_string(k), ctx.PictureUrl(*photo));
    }
  }
  json.EndObject().EndObject();
  return json.Take();
}

std::string GetPublicidad(ActionContext& ctx, const ActionRequest& req) {
  const NumberField kind = NumberOf(req, "PUBLICIDAD_TYPE");
  if (!kind.failure.empty()) return kind.failure;
  // The range matters beyond the query, as the kind also indexes banner_turns below.
  if (kind.value < 0 || kind.value > 2) return FailureReply("PUBLICIDAD_TYPE must be 0, 1 or 2");
  auto lock = ctx.db.Lock();
  Statement count = ctx.db.Prepare("SELECT COUNT(*) FROM banners WHERE kind = ?");
  count.Bind(kind.value);
  const int64_t n = count.Step() ? count.Int(0) : 0;
  // Returning here also keeps the modulo below from dividing by zero.
  if (n == 0) return FailureReply("no banner of this kind");
  // The banners of a kind take turns.
  const unsigned turn = ctx.banner_turns[static_cast<size_t>(kind.value)]++;
  Statement q = ctx.db.Prepare(
      "SELECT name, picture, is_image, is_video, webpage, place_id, photo FROM banners "
      "WHERE kind = ? ORDER BY id LIMIT 1 OFFSET ?");
  // With 3 banners, turns 0, 1, 2, 3, 4 give offsets 0, 1, 2, 0, 1. The ORDER BY id in the query
  // gives the offsets a fixed meaning from one request to the next.
  q.Bind(kind.value, static_cast<int64_t>(turn % static_cast<uint64_t>(n)));
  // The offset is below the count made under the same lock, so a row is expected and its absence
  // is reported as a database failure.
  if (!q.Step()) return DatabaseFailure(q.error());
  // Unlike the carousel's photos, a missing photo still gets its member in the reply, with an
  // empty text.
  const auto photo = q.OptionalText(6);
  JsonWriter json;
  json.BeginObject().Member("STATUS", 0).Key("PUBLICIDAD").BeginObject();
  json.Member("NAME", q.Text(0))
      .Member("URLFILE", ctx.PictureUrl(q.Text(1)))
      .Member("ISIMAGE", q.Int(2) != 0)
      .Member("ISVIDEO", q.Int(3) != 0)
      .Member("URL", q.Text(4))
      .Member("LUGARID", q.Int(5))
      .Member("URLPHOTO", photo ? ctx.PictureUrl(*photo) : std::string());
  json.EndObject().EndObject();
  return json.Take();
}

std::string GetPromos(ActionContext& ctx, const ActionRequest& req) {
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  Statement q = ctx.db.Prepare(
      "SELECT id, name_es, name_en, picture, place_id FROM promos WHERE destination_id = ? "
      "ORDER BY id");
  q.Bind(city.id);
  return ListReply(q, "PROMOS", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", row.Int(0))
        .Member("NOMBRE", row.Text(req.spanish() ? 1 : 2))
        .Member("URL", ctx.PictureUrl(row.Text(3)))
        .Member("LUGARID", row.Int(4))
        .EndObject();
  });
}

std::string GetCategoriesInfoTourist(ActionContext& ctx, const ActionRequest& req) {
  auto lock = ctx.db.Lock();
  // The destination does not filter this list, but an unknown one is still refused, as in the
  // other handlers.
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // The same kinds of information everywhere; a kind may have no entry in a destination.
  Statement q = ctx.db.Prepare(
      "SELECT id, name_es, name_en, priority, picture FROM tourist_categories ORDER BY id");
  return ListReply(q, "CATEGORIAS", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", row.Int(0))
        .Member("NOMBRE", row.Text(req.spanish() ? 1 : 2))
        .Member("PRIORIDAD", row.Int(3))
        .Member("URL", ctx.PictureUrl(row.Text(4)))
        .EndObject();
  });
}

std::string GetPlacesByCategoryInfoTourist(ActionContext& ctx, const ActionRequest& req) {
  const NumberField category = NumberOf(req, "CATEGORY_ID");
  if (!category.failure.empty()) return category.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  // Checked without the destination: a known category with no entries in this city gives an empty
  // list, while an unknown category gives a failure.
  Statement known = ctx.db.Prepare("SELECT 1 FROM tourist_categories WHERE id = ?");
  known.Bind(category.value);
  if (!known.Step()) {
    return FailureReply(req.Text("Categoría desconocida.", "Unknown category."));
  }
  Statement q = ctx.db.Prepare(
      "SELECT id, name, picture, webpage, maps_url, phone, address, header_es, header_en, "
      "description_es, description_en, lat, lon FROM tourist_entries "
      "WHERE category_id = ? AND destination_id = ? ORDER BY id");
  q.Bind(category.value, city.id);
  // Added to the position of the Spanish column, as each English one follows directly: the header
  // is column 7 or 8, the description 9 or 10.
  const int lang = req.spanish() ? 0 : 1;
  return ListReply(q, "LUGARES", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", row.Int(0))
        .Member("NOMBRE", row.Text(1))
        .Member("URL", ctx.PictureUrl(row.Text(2)))
        .Member("WEBPAGE", row.Text(3))
        .Member("MAPS_URL", row.Text(4))
        .Member("TELEFONO", row.Text(5))
        .Member("DIRECCION", row.Text(6))
        .Member("HEADER", row.Text(7 + lang))
        .Member("DESCRIPCION", row.Text(9 + lang))
        .Member("LATITUD", row.Text(11))
        .Member("LONGITUD", row.Text(12))
        .EndObject();
  });
}

}  // namespace devserver
