/*
 * Answers the app's account requests: signing in by mail and password, by device or by Facebook
 * id, registering a mail account and asking for a new password. Each handler gets a request whose
 * form has been through CheckForm and returns the whole reply body. New rows go through
 * InsertUser, which takes no lock itself and relies on its caller holding one. Password hashing
 * and verifying run with the database unlocked, so Register and RecoverPassword lock twice and
 * cannot assume that nothing changed in between.
 */
#include "devserver/action_support.hpp"
#include "devserver/actions.hpp"
#include "devserver/passwords.hpp"

namespace devserver {

namespace {

std::string SignedIn(int64_t id) {
  JsonWriter json;
  json.BeginObject().Member("STATUS", 0).Member("ID", id).EndObject();
  return json.Take();
}

std::string WrongCredentials(const ActionRequest& req) {
  // One text for an unknown mail and a wrong password, so the reply tells nobody which it was.
  return FailureReply(req.Text("El usuario o contraseña son incorrectos.",
                               "The username or password are incorrect."));
}

// Accepts exactly one '@' with at least one character on each side and no blank: "a@b" passes,
// while "@b", "a@", "a@b@c" and "a b@c" fail. Nothing else about the address is checked.
bool LooksLikeMail(const std::string& mail) {
  const size_t at = mail.find('@');
  return at != std::string::npos && at > 0 && at + 1 < mail.size() &&
         mail.find('@', at + 1) == std::string::npos && mail.find(' ') == std::string::npos;
}

// Inserts a user under a fresh random number; the statement's other values follow the id.
template <class... Values>
Result<int64_t> InsertUser(Database& db, const char* sql, const Values&... values) {
  // The number is drawn at random, so it may already be in use; up to eight draws are tried, each
  // with a freshly prepared statement.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int32_t id = RandomUserId();
    Statement insert = db.Prepare(sql);
    insert.Bind(id, values...);
    Status s = insert.Run();
    if (s.ok()) return static_cast<int64_t>(id);
    // The error text names the column that clashed. Only a clash on the number is worth another
    // draw; any other error, such as a mail already in use, would come back each time and goes to
    // the caller, which may search the text.
    if (s.error.find("users.id") == std::string::npos) return Result<int64_t>::Fail(s.error);
  }
  return Result<int64_t>::Fail("no free user number");
}

}  // namespace

std::string VersionTest(ActionContext&, const ActionRequest&) {
  return SuccessReply();
}

std::string Login(ActionContext& ctx, const ActionRequest& req) {
  const std::string& username = req.Field("USERNAME");
  const std::string& password = req.Field("PASSWORD");
  int64_t id = 0;
  // Stays empty when the row's password_hash is NULL; such an account is then refused exactly like
  // a wrong password.
  std::optional<std::string> hash;
  {
    auto lock = ctx.db.Lock();
    Statement q = ctx.db.Prepare("SELECT id, password_hash FROM users WHERE mail = ?");
    q.Bind(username);
    if (q.Step()) {
      id = q.Int(0);
      hash = q.OptionalText(1);
    } else {
      // A Facebook account has no password: its public id must not work as one. Facebook
      // visitors sign in again through LOGINFB.
      return WrongCredentials(req);
    }
  }
  // Verified without the lock: it is the slow part on purpose.
  if (!hash || !ctx.passwords.Verify(*hash, password)) return WrongCredentials(req);
  return SignedIn(id);
}

std::string NewLogin(ActionContext& ctx, const ActionRequest& req) {
  const NumberField age = NumberOf(req, "AGE");
  // The failure is already a finished reply, so it is returned as it stands.
  if (!age.failure.empty()) return age.failure;
  if (age.value < -1 || age.value > 150) return FailureReply("AGE must be -1 or 0 to 150");
  const std::string& device = req.Field("DEVICE_ID");
  // Held from the lookup through the insert, so two first visits from one device cannot both miss
  // and create two users.
  auto lock = ctx.db.Lock();
  Statement q = ctx.db.Prepare("SELECT id FROM users WHERE device_id = ?");
  q.Bind(device);
  if (q.Step()) {
    const int64_t id = q.Int(0);
    // "-1" means "not told": what the visitor told before is kept.
    Statement update = ctx.db.Prepare(
        "UPDATE users SET age = CASE WHEN ?1 = -1 THEN age ELSE ?1 END, "
        "nation = CASE WHEN ?2 = '-1' THEN nation ELSE ?2 END, "
        "gender = CASE WHEN ?3 = '-1' THEN gender ELSE ?3 END WHERE id = ?4");
    // The numbered placeholders let one bound value serve twice in its CASE. With a stored age of
    // 30, a request with -1 leaves 30 and a request with 41 stores 41.
    update.Bind(age.value, req.Field("NATION"), req.Field("GENDER"), id);
    if (Status s = update.Run(); !s.ok()) return DatabaseFailure(s.error);
    return SignedIn(id);
  }
  // A first visit has nothing to keep, so the values go in as sent, "-1" included, until a later
  // request tells more.
  auto id = InsertUser(ctx.db,
                       "INSERT INTO users (id, device_id, age, nation, gender) VALUES (?,?,?,?,?)",
                       device, age.value, req.Field("NATION"), req.Field("GENDER"));
  if (!id.ok()) return DatabaseFailure(id.error());
  return SignedIn(id.value());
}

std::string LoginFacebook(ActionContext& ctx, const ActionRequest& req) {
  const std::string& fbid = req.Field("FBID");
  if (fbid.size() > 128) return FailureReply("FBID is too long");
  auto lock = ctx.db.Lock();
  Statement q = ctx.db.Prepare("SELECT id FROM users WHERE facebook_id = ?");
  q.Bind(fbid);
  if (q.Step()) return SignedIn(q.Int(0));
  // Only the number and the Facebook id are given; the other columns take the table's defaults.
  auto id = InsertUser(ctx.db, "INSERT INTO users (id, facebook_id) VALUES (?,?)", fbid);
  if (!id.ok()) return DatabaseFailure(id.error());
  return SignedIn(id.value());
}

std::string Register(ActionContext& ctx, const ActionRequest& req) {
  const std::string& mail = req.Field("USERNAME");
  if (!LooksLikeMail(mail)) {
    return FailureReply(req.Text("El correo no es válido.", "The e-mail address is not valid."));
  }
  // Built once because two places return it: the early lookup and the insert that loses a race.
  const std::string taken = FailureReply(
      req.Text("Este correo ya está registrado.", "This e-mail address is already registered."));
  {
    // Spares the cost of hashing for a mail already in use. It reserves nothing, since the lock
    // ends with this block; the insert below has the last word.
    auto lock = ctx.db.Lock();
    Statement q = ctx.db.Prepare("SELECT 1 FROM users WHERE mail = ?");
    q.Bind(mail);
    if (q.Step()) return taken;
  }
  auto hash = ctx.passwords.Hash(req.Field("PASSWORD"));
  if (!hash.ok()) return FailureReply(hash.error());
  auto lock = ctx.db.Lock();
  auto id =
      InsertUser(ctx.db,
                 "INSERT INTO users (id, mail, password_hash, name, lastname, phone) "
                 "VALUES (?,?,?,?,?,?)",
                 mail, hash.value(), req.Field("NAME"), req.Field("LASTNAME"), req.Field("PHONE"));
  if (!id.ok()) {
    // Two registrations of one mail at the same moment: the second meets the unique index.
    if (id.error().find("users.mail") != std::string::npos) return taken;
    return DatabaseFailure(id.error());
  }
  // Unlike the sign-in handlers this returns no ID; the new user gets it by signing in through
  // Login.
  return SuccessReply();
}

std::string RecoverPassword(ActionContext& ctx, const ActionRequest& req) {
  const std::string& mail = req.Field("USERNAME");
  int64_t user_id = 0;
  {
    auto lock = ctx.db.Lock();
    Statement q = ctx.db.Prepare("SELECT id FROM users WHERE mail = ?");
    q.Bind(mail);
    if (!q.Step()) {
      return FailureReply(req.Text("No hay ninguna cuenta con ese correo.",
                                   "No account uses that e-mail address."));
    }
    user_id = q.Int(0);
  }
  auto hash = ctx.passwords.Hash(req.Field("PASSWORD"));
  if (!hash.ok()) return FailureReply(hash.error());
  // The new password takes effect only once the link in the mail is opened: asking for a
  // change proves nothing about who asks.
  const std::string token = RandomToken();
  // The path is appended without a slash, so base_url has to end in one.
  const std::string link = ctx.base_url + "account/confirm?token=" + token;
  auto lock = ctx.db.Lock();
  Statement pending =
      ctx.db.Prepare("INSERT INTO password_changes (token_hash, user_id, new_hash) VALUES (?,?,?)");
  // The row holds the token's digest, not the token: ConfirmPasswordChange digests what the link
  // brings and looks that up. One user may have several changes pending; opening any of their
  // links deletes them all.
  pending.Bind(TokenDigest(token), user_id, hash.value());
  if (Status s = pending.Run(); !s.ok()) return DatabaseFailure(s.error);
  Statement mailbox =
      ctx.db.Prepare("INSERT INTO outbox (recipient, subject, body) VALUES (?,?,?)");
  // Queued only after the pending row is stored, so no mail carries a link that has no change
  // behind it.
  mailbox.Bind(mail, req.Text("Confirma el cambio de contraseña", "Confirm your password change"),
               std::string(req.Text("Para confirmar el cambio de contraseña abre este enlace: ",
                                    "To confirm the password change open this link: ")) +
                   link);
  if (Status s = mailbox.Run(); !s.ok()) return DatabaseFailure(s.error);
  return SuccessReply();
}

}  // namespace devserver
