#pragma once
// The key-value preference store: texts under text keys, kept in one SQLite file. A value is on
// the disk when Set() returns.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

class Preferences {
 public:
  // Opens or creates the store file (its directory must exist). A file that is not a store, or
  // a damaged one, is an error marked `damaged`.
  static Result<Preferences> Open(const std::string& path);
  // A store that lasts as long as the object, for a data directory that cannot be written.
  static Result<Preferences> OpenInMemory();
  // The store's file inside a data directory.
  static std::string PathIn(const std::string& data_directory);

  Preferences(Preferences&&) noexcept;
  Preferences& operator=(Preferences&&) noexcept;
  ~Preferences();

  Status Set(std::string_view key, std::string_view value);
  // No value for a key that was never set (or was deleted).
  Result<std::optional<std::string>> Get(std::string_view key) const;
  Result<bool> HasKey(std::string_view key) const;
  Status DeleteAll();

 private:
  struct Database;
  explicit Preferences(std::unique_ptr<Database> database);
  std::unique_ptr<Database> database_;
};

}  // namespace platform
