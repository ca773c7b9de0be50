#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devserver/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

struct Blob {
  const void* data;
  size_t size;
};

class Database;

// One prepared statement, lent by the database's cache for as long as it lives. Values are only
// ever bound, never spliced into the SQL text.
class Statement {
 public:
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

  friend class Database;
  using Idle = std::vector<sqlite3_stmt*>;
  Statement(Database& owner, sqlite3_stmt* stmt, Idle* idle, std::string error);

  Database& owner_;
  sqlite3_stmt* stmt_;
  Idle* idle_;  // where the statement goes back to; null when it failed to prepare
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
  // Each distinct SQL text is prepared once and its statement kept for the next request. A
  // statement is lent to one user at a time: asked again while it is still out, the same text
  // gets a statement of its own. Every one comes reset, with no values bound.
  Statement Prepare(std::string_view sql);
  Status Exec(const std::string& sql);  // fixed SQL without values only
  int64_t LastInsertId() const;

  // Statements prepared and kept, lent out or not.
  size_t CachedStatements();

 private:
  friend class Statement;
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  explicit Database(sqlite3* db) : db_(db) {}
  void GiveBack(sqlite3_stmt* stmt, Statement::Idle& idle);

  sqlite3* db_;
  std::mutex mutex_;
  // Separate from mutex_: statements are also asked for and given back outside the request lock
  // (the start's seeding, a failed start's close).
  std::mutex cache_mutex_;
  std::unordered_map<std::string, Statement::Idle, TextHash, std::equal_to<>> idle_;
  size_t prepared_ = 0;
  size_t lent_ = 0;
};

}  // namespace devserver
