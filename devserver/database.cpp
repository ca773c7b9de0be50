#include "devserver/database.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

namespace devserver {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) error_ = sqlite3_errmsg(db);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

void Statement::Check(int rc) {
  if (rc != SQLITE_OK && error_.empty()) error_ = sqlite3_errmsg(db_);
}

void Statement::BindOne(int index, int64_t value) {
  if (stmt_) Check(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::BindOne(int index, double value) {
  if (stmt_) Check(sqlite3_bind_double(stmt_, index, value));
}

void Statement::BindOne(int index, std::string_view value) {
  if (stmt_) {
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
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  error_.clear();
}

bool Statement::Step() {
  if (!stmt_ || !error_.empty()) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
  return false;
}

Status Statement::Run() {
  while (Step()) {
  }
  return error_.empty() ? Status::Ok() : Status::Fail(error_);
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::Real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::Text(int column) const {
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
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

Result<std::unique_ptr<Database>> Database::Open(const std::string& path) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return Result<std::unique_ptr<Database>>::Fail("cannot open database " + path + ": " + why);
  }
  sqlite3_busy_timeout(db, 2000);
  std::unique_ptr<Database> database(new Database(db));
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
  sqlite3_close(db_);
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
  return sqlite3_last_insert_rowid(db_);
}

}  // namespace devserver
