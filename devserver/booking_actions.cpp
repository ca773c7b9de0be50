/*
 * Takes reservations and lists the maps of a destination. SendReservation checks the numbers and
 * the date first, then under one lock looks up the user and the place, stores the reservation and
 * queues a notice in the outbox table. Each failed step returns its own failure reply at once, so
 * later steps can rely on the earlier ones. GetMaps resolves the destination under the lock and
 * lets ListReply turn the map rows into the reply.
 */
#include "devserver/action_support.hpp"
#include "devserver/actions.hpp"
#include "devserver/numbers.hpp"

namespace devserver {

namespace {

// "day/month/year" as the reservation form writes it, e.g. "7/1/2022"; a real calendar day.
bool IsFormDate(const std::string& text) {
  const size_t a = text.find('/');
  // Without a first slash b takes over npos, so the one test below covers a missing first or
  // second slash.
  const size_t b = a == std::string::npos ? a : text.find('/', a + 1);
  if (b == std::string::npos) return false;
  // For "7/1/2022" a is 1 and b is 3, which gives "7", "1" and "2022".
  const auto day = ParseWholeNumber(std::string_view(text).substr(0, a));
  const auto month = ParseWholeNumber(std::string_view(text).substr(a + 1, b - a - 1));
  const auto year = ParseWholeNumber(std::string_view(text).substr(b + 1));
  // The month must be in range before it indexes kDays below.
  if (!day || !month || !year || *month < 1 || *month > 12 || *year < 1900 || *year > 9999) {
    return false;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  // February 2024 gives 28 + 1 = 29, so "29/2/2024" passes and "29/2/2023" does not; 2000 is a
  // leap year, 1900 is not.
  const int last = kDays[*month - 1] + (*month == 2 && leap ? 1 : 0);
  return *day >= 1 && *day <= last;
}

}  // namespace

std::string SendReservation(ActionContext& ctx, const ActionRequest& req) {
  const NumberField user = NumberOf(req, "USER_ID");
  if (!user.failure.empty()) return user.failure;
  const NumberField place = NumberOf(req, "PLACE_ID");
  if (!place.failure.empty()) return place.failure;
  const NumberField people = NumberOf(req, "PERSONAS");
  if (!people.failure.empty()) return people.failure;
  if (people.value < 1 || people.value > 12) return FailureReply("PERSONAS must be 1 to 12");
  if (!IsFormDate(req.Field("FECHA"))) return FailureReply("FECHA must read day/month/year");
  // The form checks come before the lock, so a malformed request is answered without waiting for
  // it.
  auto lock = ctx.db.Lock();
  Statement who = ctx.db.Prepare("SELECT mail FROM users WHERE id = ?");
  who.Bind(user.value);
  if (!who.Step()) return UnknownUser(req);
  // A user row without a mail is still a known user: a missing row is refused above, a missing
  // mail only skips the notice below.
  const auto mail = who.OptionalText(0);
  Statement where = ctx.db.Prepare("SELECT name, can_reserve FROM places WHERE id = ?");
  where.Bind(place.value);
  if (!where.Step()) return FailureReply(req.Text("Lugar desconocido.", "Unknown place."));
  const std::string place_name = where.Text(0);
  if (where.Int(1) == 0) {
    return FailureReply(
        req.Text("Este lugar no acepta reservaciones.", "This place does not take reservations."));
  }
  Statement row = ctx.db.Prepare(
      "INSERT INTO reservations (user_id, place_id, name, lastname, phone, people, date, hour, "
      "language) VALUES (?,?,?,?,?,?,?,?,?)");
  row.Bind(user.value, place.value, req.Field("NOMBRE"), req.Field("APELLIDO"),
           req.Field("TELEFONO"), people.value, req.Field("FECHA"), req.Field("HORA"),
           req.spanish() ? "SPANISH" : "ENGLISH");
  if (Status s = row.Run(); !s.ok()) return DatabaseFailure(s.error);
  // The visitor is told by mail; anonymous and Facebook accounts have no mail to tell.
  if (mail) {
    Statement note = ctx.db.Prepare("INSERT INTO outbox (recipient, subject, body) VALUES (?,?,?)");
    note.Bind(*mail, req.Text("Reservación recibida", "Reservation received"),
              place_name + ": " + req.Field("FECHA") + " " + req.Field("HORA") + ", " +
                  std::to_string(people.value) + req.Text(" personas", " people"));
    if (Status s = note.Run(); !s.ok()) return DatabaseFailure(s.error);
  }
  return SuccessReply();
}

std::string GetMaps(ActionContext& ctx, const ActionRequest& req) {
  auto lock = ctx.db.Lock();
  const CityField city = CityOf(ctx, req);
  if (!city.failure.empty()) return city.failure;
  Statement q = ctx.db.Prepare(
      "SELECT id, name_es, name_en, map_picture, thumb_picture FROM maps "
      "WHERE destination_id = ? ORDER BY id");
  q.Bind(city.id);
  return ListReply(q, "MAPA", [&](JsonWriter& json, const Statement& row) {
    json.BeginObject()
        .Member("ID", std::to_string(row.Int(0)))  // the app keeps the map's id as text
        .Member("NOMBRE", row.Text(req.spanish() ? 1 : 2))
        .Member("URL_MAP", ctx.PictureUrl(row.Text(3)))
        .Member("URL_PHOTO", ctx.PictureUrl(row.Text(4)))
        .EndObject();
  });
}

}  // namespace devserver
