#pragma once
// What the SQLite stores of platform/ share (internal to platform/): opening a connection, and
// one statement at a time.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/sqlite_error.hpp"

namespace platform {

// A connection to the file at `path`, made if missing, that waits a moment for another
// connection closing instead of failing at once. Errors are named after `owner`.
// The file is made 0600 before SQLite opens it (its journals take the database's mode), and an
// earlier version's file that others could read is narrowed to that: the stores hold the
// visitor's data.
inline Result<sqlite3*> OpenSqlite(const std::string& path, std::string_view owner) {
  if (path != ":memory:") {
    // Whatever fails here (a folder in the place, no permission), SQLite's open says next.
    if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
      ::close(fd);
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    Error error = db ? SqliteFailure(db, owner, "cannot open")
                     : MakeError(std::string(owner) + ": out of memory");
    sqlite3_close(db);
    return error;
  }
  sqlite3_busy_timeout(db, 2000);
  return db;
}

// One statement, finalized whatever way the scope is left. ok() is false when it did not
// prepare; the connection's error then says why.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return statement_ != nullptr; }
  void Text(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  void Blob(int index, std::string_view bytes) {
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
  }
  void Integer(int index, sqlite3_int64 value) { sqlite3_bind_int64(statement_, index, value); }
  int Step() { return sqlite3_step(statement_); }
  // Ready to be bound and stepped again.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string ColumnText(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
  }
  sqlite3_int64 ColumnInteger(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace platform
