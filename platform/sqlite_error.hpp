#pragma once
// SQLite failures as errors (internal to platform/): "OWNER: WHAT: SQLite's message", marked
// `damaged` when SQLite says the file is malformed or no database at all.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

inline Error SqliteFailure(sqlite3* db, std::string_view owner, std::string_view what) {
  Error error =
      MakeError(std::string(owner) + ": " + std::string(what) + ": " + sqlite3_errmsg(db));
  const int code = sqlite3_errcode(db) & 0xff;
  error.damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
  return error;
}

// A folder (or anything else) where a database file should be is damage too.
Status CheckDatabasePath(std::string_view owner, const std::string& path);
// SQLite's own whole-file check; a store that fails it is damaged. Cheap for small stores.
Status CheckWholeDatabase(sqlite3* db, std::string_view owner);

}  // namespace platform
