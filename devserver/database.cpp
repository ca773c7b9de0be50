/*
 * Wraps a SQLite connection and a cache of compiled statements keyed by SQL text. Prepare lends a
 * statement out as a Statement, which binds, steps and reads it; its destructor hands it back
 * through GiveBack for the next user of the same text. Errors stick in the Statement: after a
 * failed prepare or bind, Step refuses to run, so a caller can bind and run without checks in
 * between and read the outcome once from Run or error().
 */
#include "devserver/database.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace devserver {

Statement::Statement(Database& owner, sqlite3_stmt* stmt, Idle* idle, std::string error)
    : owner_(owner), stmt_(stmt), idle_(idle), error_(std::move(error)) {}

Statement::~Statement() {
  // A failed prepare leaves stmt_ and idle_ both null, so this test also guards the dereference.
  if (stmt_) owner_.GiveBack(stmt_, *idle_);
}

void Statement::Check(int rc) {
  // The first error is kept, copied at once because later calls on the connection overwrite
  // SQLite's message.
  if (rc != SQLITE_OK && error_.empty()) error_ = sqlite3_errmsg(owner_.db_);
}

void Statement::BindOne(int index, int64_t value) {
  if (stmt_) Check(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::BindOne(int index, double value) {
  if (stmt_) Check(sqlite3_bind_double(stmt_, index, value));
}

void Statement::BindOne(int index, std::string_view value) {
  if (stmt_) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may point at a
    // temporary that is gone before Step. The length is passed because a view need not end in a
    // zero byte.
    Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
  }
}

void Statement::BindOne(int index, const std::optional<std::string>& value) {
  if (value) {
    BindOne(index, std::string_view(*value));
  } else {
    BindOne(index, std::nullopt);
  }
}

void Statement::BindOne(int index, const std::optional<int>& value) {
  if (value) {
    BindOne(index, static_cast<int64_t>(*value));
  } else {
    BindOne(index, std::nullopt);
  }
}

void Statement::BindOne(int index, std::nullopt_t) {
  if (stmt_) Check(sqlite3_bind_null(stmt_, index));
}

void Statement::BindOne(int index, Blob value) {
  if (stmt_) {
    Check(sqlite3_bind_blob64(stmt_, index, value.data, value.size, SQLITE_TRANSIENT));
  }
}

void Statement::Reset() {
  // Returning here leaves the prepare error in place, so a statement that never compiled stays
  // failed.
  if (!stmt_) return;
  // sqlite3_reset only repeats the last step's error, so its result is ignored. It keeps the bound
  // values, hence the separate clearing.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  error_.clear();
}

// After the last row, calling this again without Reset would start the statement over.
bool Statement::Step() {
  if (!stmt_ || !error_.empty()) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(owner_.db_);
  return false;
}

Status Statement::Run() {
  while (Step()) {
  }
  // An SQL text that holds no statement has no error either, so it counts as Ok.
  return error_.empty() ? Status::Ok() : Status::Fail(error_);
}

// The column readers need a Step that returned true. Columns count from 0, while bound values
// count from 1; SQL NULL reads as 0 here.
int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::Real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its length, since fetching may convert the value to UTF-8 and
  // change the byte count.
  const auto* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::OptionalText(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return Text(column);
}

std::string Statement::BlobBytes(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back as an
  // empty string.
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

namespace {

// The database holds the visitors' phone numbers and forms: it is the owner's alone. SQLite
// gives its journal and WAL files the database's own mode, so making the file 0600 before
// SQLite does (and tightening one an earlier version made) covers them too.
Status KeepPrivate(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return Status::Ok();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Status::Ok();  // SQLite's own open says why
  struct stat info {};
  Status kept = Status::Ok();
  // A file with mode 0644 has 044 outside the owner's bits, so it becomes 0600; one already at
  // 0600 is left alone, as is anything but a regular file.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 &&
      ::fchmod(fd, info.st_mode & 0700) != 0)
    kept = Status::Fail("cannot make database " + path + " private: " + std::strerror(errno));
  ::close(fd);
  return kept;
}

}  // namespace

Result<std::unique_ptr<Database>> Database::Open(const std::string& path) {
  if (Status kept = KeepPrivate(path); !kept.ok())
    return Result<std::unique_ptr<Database>>::Fail(kept.error);
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    // A failed open can still yield a handle that must be closed, after its message is read.
    // Closing null does nothing.
    sqlite3_close(db);
    return Result<std::unique_ptr<Database>>::Fail("cannot open database " + path + ": " + why);
  }
  sqlite3_busy_timeout(db, 2000);
  std::unique_ptr<Database> database(new Database(db));
  // SQLite keeps this setting per connection, so it is made at each open. If it fails, the
  // unique_ptr closes the connection.
  Status fk = database->Exec("PRAGMA foreign_keys = ON");
  if (!fk.ok()) return Result<std::unique_ptr<Database>>::Fail(fk.error);
  return database;
}

bool Database::IsDamaged(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;  // cannot be reached, which says nothing of its content
  }
  sqlite3_stmt* check = nullptr;
  bool damaged = false;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    // The low byte is the primary code: extended code 267 gives 11, SQLITE_CORRUPT. Other faults,
    // such as a busy file, do not count as damage.
    const int code = sqlite3_errcode(db) & 0xff;
    damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
  } else {
    const int stepped = sqlite3_step(check);
    if (stepped == SQLITE_ROW) {
      const auto* verdict = sqlite3_column_text(check, 0);
      damaged =
          verdict == nullptr || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok";
    } else {
      const int code = sqlite3_errcode(db) & 0xff;
      damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    }
  }
  sqlite3_finalize(check);
  sqlite3_close(db);
  return damaged;
}

Database::~Database() {
  {
    std::lock_guard<std::mutex> hold(cache_mutex_);
    assert(lent_ == 0 && "a statement outlives its database");
    for (auto& [text, idle] : idle_) {
      // sqlite3_close refuses to close a connection that still has unfinalized statements, so the
      // idle ones go first.
      for (sqlite3_stmt* stmt : idle) sqlite3_finalize(stmt);
    }
  }
  sqlite3_close(db_);
}

Statement Database::Prepare(std::string_view sql) {
  std::unique_lock<std::mutex> hold(cache_mutex_);
  auto it = idle_.find(sql);
  if (it == idle_.end()) it = idle_.emplace(std::string(sql), Statement::Idle{}).first;
  Statement::Idle& idle = it->second;  // map nodes stay put, so the slot outlives rehashing
  if (!idle.empty()) {
    sqlite3_stmt* stmt = idle.back();
    idle.pop_back();
    ++lent_;
    return Statement(*this, stmt, &idle, {});
  }
  // Compiling runs without the mutex so that other threads can use the cache meanwhile. Two of
  // them may compile the same text at once; both statements are then kept.
  hold.unlock();
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK || stmt == nullptr) {
    // Failures and texts without a statement (empty, only a comment) are not kept.
    std::string why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : std::string();
    sqlite3_finalize(stmt);
    return Statement(*this, nullptr, nullptr, std::move(why));
  }
  hold.lock();
  ++prepared_;
  ++lent_;
  return Statement(*this, stmt, &idle, {});
}

void Database::GiveBack(sqlite3_stmt* stmt, Statement::Idle& idle) {
  // Reset ends any read the statement still holds open and forgets its values.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  std::lock_guard<std::mutex> hold(cache_mutex_);
  // The statement is reset before this point, because once it is in the list another thread may
  // take it.
  idle.push_back(stmt);
  --lent_;
}

size_t Database::CachedStatements() {
  std::lock_guard<std::mutex> hold(cache_mutex_);
  return prepared_;
}

Status Database::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message ? message : "sqlite error";
    sqlite3_free(message);
    return Status::Fail(why);
  }
  return Status::Ok();
}

int64_t Database::LastInsertId() const {
  // This is the connection's latest insert, so it must be read before another one runs.
  return sqlite3_last_insert_rowid(db_);
}

}  // namespace devserver
