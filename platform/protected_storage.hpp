#pragma once
// Protected storage for small secrets (the stored sign-in). Entries are encrypted and
// authenticated with a key kept in its own file (mode 0600) beside them; nothing of an entry, its
// name included, is written in clear. A key file that is damaged or does not match the entries is
// refused with an error, never read as garbage.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.hpp"

namespace platform {

class ProtectedStorage {
 public:
  // Opens the storage in `directory` (which must exist), creating the key on first use. Entries
  // or a key that cannot be read (damaged, gone, not a file, or `directory` not a folder) are an
  // error marked `damaged`.
  static Result<ProtectedStorage> Open(const std::string& directory);
  // Storage that keeps its entries in memory only, for a data directory that cannot be written.
  static ProtectedStorage InMemory();
  // Removes the key and the entries, for a fresh start after Open() refused them.
  static Status Erase(const std::string& directory);
  static std::string KeyPathIn(const std::string& directory);
  static std::string EntriesPathIn(const std::string& directory);

  ProtectedStorage(ProtectedStorage&&) noexcept;
  ProtectedStorage& operator=(ProtectedStorage&&) noexcept;
  ~ProtectedStorage();

  // Each change rewrites the encrypted file atomically before it returns.
  Status Set(std::string_view key, std::string_view value);
  // Several entries in one rewrite: after a crash the file holds all of them or none.
  Status SetAll(std::initializer_list<std::pair<std::string_view, std::string_view>> values);
  std::optional<std::string> Get(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  Status DeleteAll();

 private:
  struct Secret;
  ProtectedStorage(std::string directory, std::unique_ptr<Secret> secret);
  Status Save(const std::map<std::string, std::string, std::less<>>& entries) const;

  std::string directory_;
  std::unique_ptr<Secret> secret_;
};

}  // namespace platform
