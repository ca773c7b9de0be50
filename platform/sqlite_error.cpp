/*
 * Looks for damage in two stages: CheckDatabasePath needs only the path, CheckWholeDatabase an
 * open connection.
 */
#include "platform/sqlite_error.hpp"

#include <sys/stat.h>

namespace platform {

Status CheckDatabasePath(std::string_view owner, const std::string& path) {
  struct stat info {};
  // A path that stat() cannot find passes, so a new database can still be created there.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return MakeDamageError(std::string(owner) + ": " + path + " is not a file");
  return {};
}

// Damage often shows only when a page is read: a truncated file opens, then fails its first
// query.
Status CheckWholeDatabase(sqlite3* db, std::string_view owner) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
    return SqliteFailure(db, owner, "cannot check the file");
  std::string verdict;
  const int stepped = sqlite3_step(check);
  if (stepped == SQLITE_ROW) {
    // A sound file yields the single row "ok"; otherwise the first row describes a problem and
    // becomes the message.
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
  // Taken before finalizing, while the connection still holds the step's error; dropped if a row
  // came.
  Error failed = SqliteFailure(db, owner, "cannot check the file");
  sqlite3_finalize(check);
  if (stepped != SQLITE_ROW) return failed;
  if (verdict != "ok") return MakeDamageError(std::string(owner) + ": damaged file: " + verdict);
  return {};
}

}  // namespace platform
