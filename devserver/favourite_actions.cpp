/*
 * Lists a user's favourite places and adds or removes one. Both actions check the request's
 * numbers before taking the database lock, then hold the lock over the existence checks and the
 * final statement, so the rows checked cannot change in between for others using the same lock.
 * Each failed check returns its own reply at once.
 */
#include <algorithm>
#include <cctype>

#include "devserver/action_support.hpp"
#include "devserver/actions.hpp"

namespace devserver {

namespace {

// Accepts the two words in any letter case, such as "True"; anything else, including empty text,
// gives no value so that the caller can refuse it.
std::optional<bool> ReadFlag(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

std::string GetFavoritos(ActionContext& ctx, const ActionRequest& req) {
  const NumberField user = NumberOf(req, "USER_ID");
  if (!user.failure.empty()) return user.failure;
  const NumberField category = NumberOf(req, "CATEGORY_ID");
  if (!category.failure.empty()) return category.failure;
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  if (!UserExists(ctx.db, user.value)) return UnknownUser(req);
  // Category "0" asks for the favourites of every category of the destination.
  if (category.value != 0) {
    Statement known =
        ctx.db.Prepare("SELECT 1 FROM categories WHERE id = ? AND destination_id = ?");
    known.Bind(category.value, city.id);
    if (!known.Step()) {
      return FailureReply(req.Text("Categoría desconocida en este destino.",
                                   "Unknown category for this destination."));
    }
  }
  // The category is bound twice: once for the "= 0" test that switches the filter off, once for
  // the comparison itself. Ordering by rowid lists favourites in the order they were added.
  Statement q = ctx.db.Prepare(
      "SELECT " + std::string(kPlaceColumns) +
      " FROM favourites f JOIN places p ON p.id = f.place_id "
      "WHERE f.user_id = ? AND p.destination_id = ? AND (? = 0 OR p.category_id = ?) "
      "ORDER BY f.rowid");
  q.Bind(user.value, city.id, category.value, category.value);
  return PlacesReply(q, PlaceMembers::kNoMapsLink, ctx, req);
}

std::string AddFavoritos(ActionContext& ctx, const ActionRequest& req) {
  const NumberField user = NumberOf(req, "USER_ID");
  if (!user.failure.empty()) return user.failure;
  const NumberField place = NumberOf(req, "LUGAR_ID");
  if (!place.failure.empty()) return place.failure;
  const auto status = ReadFlag(req.Field("ACTUAL_STATUS"));
  if (!status) return FailureReply("ACTUAL_STATUS must be True or False");
  auto lock = ctx.db.Lock();
  if (!UserExists(ctx.db, user.value)) return UnknownUser(req);
  // An unknown place is refused for removal as well as for adding.
  Statement known = ctx.db.Prepare("SELECT 1 FROM places WHERE id = ?");
  known.Bind(place.value);
  if (!known.Step()) return FailureReply(req.Text("Lugar desconocido.", "Unknown place."));
  // Adding a favourite twice, or removing one that is not there, changes nothing.
  Statement change =
      ctx.db.Prepare(*status ? "INSERT OR IGNORE INTO favourites (user_id, place_id) VALUES (?, ?)"
                             : "DELETE FROM favourites WHERE user_id = ? AND place_id = ?");
  change.Bind(user.value, place.value);
  if (Status s = change.Run(); !s.ok()) return DatabaseFailure(s.error);
  return SuccessReply();
}

}  // namespace devserver
