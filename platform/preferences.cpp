/*
 * Keeps text pairs in one SQLite table and reaches them through three statements prepared once in
 * Open(). Open() checks the path, opens the file, creates the table if needed, checks the database
 * and only then prepares. Later calls borrow a statement through Bound, which binds the texts and
 * hands the statement back clean for the next call. Failures come back as errors built from the
 * connection's last message.
 */
#include "platform/preferences.hpp"

#include <sqlite3.h>

#include "platform/sqlite_error.hpp"
#include "platform/sqlite_statement.hpp"

namespace platform {

namespace {

Error SqliteError(sqlite3* db, const char* what) {
  return SqliteFailure(db, "preferences", what);
}

// Leaves a prepared statement reset and unbound whatever way the scope is left.
class Bound {
 public:
  explicit Bound(sqlite3_stmt* statement) : statement_(statement) {}
  // A statement left on a row would keep its read transaction open, and one not reset would refuse
  // new bindings. Clearing the bindings also drops the pointers to the caller's text.
  ~Bound() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  sqlite3_stmt* get() const { return statement_; }
  // Indexes start at 1, as in ?1. SQLITE_STATIC makes SQLite keep the pointer without copying, so
  // the text must outlive the step; the callers' arguments do, since Bound ends within the same
  // call.
  bool Text(int index, std::string_view text) {
    return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

struct Preferences::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* delete_all = nullptr;

  // Statements go before the connection, because sqlite3_close refuses to close while any is still
  // open. Those not yet prepared are null, which sqlite3_finalize ignores.
  ~Database() {
    sqlite3_finalize(set);
    sqlite3_finalize(get);
    sqlite3_finalize(delete_all);
    sqlite3_close(db);
  }
};

Preferences::Preferences(std::unique_ptr<Database> database) : database_(std::move(database)) {}
// A moved-from store has no database behind it, so it may only be destroyed or assigned to.
Preferences::Preferences(Preferences&&) noexcept = default;
Preferences& Preferences::operator=(Preferences&&) noexcept = default;
Preferences::~Preferences() = default;

std::string Preferences::PathIn(const std::string& data_directory) {
  return data_directory + "/preferences.sqlite3";
}

Result<Preferences> Preferences::OpenInMemory() {
  return Open(":memory:");
}

Result<Preferences> Preferences::Open(const std::string& path) {
  if (Status place = CheckDatabasePath("preferences", path); !place) return place.error();
  Result<sqlite3*> opened = OpenSqlite(path, "preferences");
  if (!opened) return opened.error();
  auto database = std::make_unique<Database>();
  // The connection is owned from here on, so each error return below closes it after the message
  // has been read.
  sqlite3* db = database->db = *opened;
  // WAL with synchronous=FULL: each committed Set() is synced before it returns.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS preferences("
      "  key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;";
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return SqliteError(db, "cannot set up the store");
  }
  if (Status whole = CheckWholeDatabase(db, "preferences"); !whole) return whole.error();
  struct {
    sqlite3_stmt** statement;
    const char* sql;
  } const statements[] = {
      {&database->set,
       "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&database->get, "SELECT value FROM preferences WHERE key = ?1"},
      {&database->delete_all, "DELETE FROM preferences"},
  };
  // The statements are prepared after the setup, since preparing them needs the table to exist.
  for (const auto& entry : statements) {
    if (sqlite3_prepare_v2(db, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
      return SqliteError(db, "cannot prepare");
    }
  }
  return Preferences(std::move(database));
}

Status Preferences::Set(std::string_view key, std::string_view value) {
  Bound statement(database_->set);
  if (!statement.Text(1, key) || !statement.Text(2, value)) {
    return SqliteError(database_->db, "cannot bind");
  }
  // Outside an explicit transaction the insert commits within this step, so SQLITE_DONE means the
  // pair is stored.
  if (sqlite3_step(statement.get()) != SQLITE_DONE) return SqliteError(database_->db, "set");
  return {};
}

Result<std::optional<std::string>> Preferences::Get(std::string_view key) const {
  Bound statement(database_->get);
  if (!statement.Text(1, key)) return SqliteError(database_->db, "cannot bind");
  int stepped = sqlite3_step(statement.get());
  // The key is unique, so one step decides: done at once means no such key, a row means its value.
  if (stepped == SQLITE_DONE) return std::optional<std::string>();
  if (stepped != SQLITE_ROW) return SqliteError(database_->db, "get");
  const unsigned char* text = sqlite3_column_text(statement.get(), 0);
  // The byte count is asked for after the text, so it matches the UTF-8 form; using it keeps zero
  // bytes inside a value. The string is copied before Bound resets the statement and invalidates
  // the pointer.
  int size = sqlite3_column_bytes(statement.get(), 0);
  if (text == nullptr) return std::optional<std::string>(std::string());
  return std::optional<std::string>(std::string(reinterpret_cast<const char*>(text), size));
}

Result<bool> Preferences::HasKey(std::string_view key) const {
  Result<std::optional<std::string>> value = Get(key);
  if (!value) return value.error();
  // An empty stored value still counts as present; only a missing key gives false.
  return value->has_value();
}

Status Preferences::DeleteAll() {
  Bound statement(database_->delete_all);
  if (sqlite3_step(statement.get()) != SQLITE_DONE) {
    return SqliteError(database_->db, "delete all");
  }
  return {};
}

}  // namespace platform
