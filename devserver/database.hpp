#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

struct Blob {
  const void* data;
  size_t size;
};

// One prepared statement. Values are only ever bound, never spliced into the SQL text.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  template <class... Args>
  Statement& Bind(const Args&... args) {
    int index = 1;
    (BindOne(index++, args), ...);
    return *this;
  }

  // Makes the statement ready to be bound and run again.
  void Reset();
  // True while a row is available; false when done or failed (see error()).
  bool Step();
  // Runs to the end; the error, if any, as a status.
  Status Run();

  int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptionalText(int column) const;  // empty for SQL NULL
  std::string BlobBytes(int column) const;

  const std::string& error() const { return error_; }

 private:
  void BindOne(int index, int64_t value);
  void BindOne(int index, int value) { BindOne(index, static_cast<int64_t>(value)); }
  void BindOne(int index, bool value) { BindOne(index, static_cast<int64_t>(value ? 1 : 0)); }
  void BindOne(int index, double value);
  void BindOne(int index, std::string_view value);
  void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
  void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
  void BindOne(int index, const std::optional<std::string>& value);
  void BindOne(int index, const std::optional<int>& value);
  void BindOne(int index, std::nullopt_t);
  void BindOne(int index, Blob value);
  void Check(int rc);

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
};

// The server's single connection. Callers hold Lock() for the whole of one request's work,
// which keeps each request's reads and writes together.
class Database {
 public:
  static Result<std::unique_ptr<Database>> Open(const std::string& path);
  // The file at `path` is there but is no sound database: not a file, not a database, or one
  // that fails SQLite's check. Asked after a start failed, to tell damage from other faults.
  static bool IsDamaged(const std::string& path);
  ~Database();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
  Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
  Status Exec(const std::string& sql);  // fixed SQL without values only
  int64_t LastInsertId() const;

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace devserver
