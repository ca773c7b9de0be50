#pragma once
// The app's files: its persistent data directory and whole-file reads and writes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

// $XDG_DATA_HOME/paseo, else ~/.local/share/paseo. An error when neither can be found.
Result<std::string> DefaultDataDirectory();
// $XDG_CACHE_HOME/paseo, else ~/.cache/paseo: what can be thrown away and fetched again.
Result<std::string> DefaultCacheDirectory();
// $XDG_CONFIG_HOME/paseo, else ~/.config/paseo: the settings file.
Result<std::string> DefaultConfigDirectory();

class Files {
 public:
  // `data_directory` is a setting; it is not created until asked.
  explicit Files(std::string data_directory);

  // The persistent data directory, without a trailing slash.
  const std::string& data_directory() const { return data_directory_; }

  bool DirectoryExists(const std::string& path) const;
  // Creates the directory and any missing parents (mode 0700); fine if it already exists.
  Status CreateDirectory(const std::string& path) const;
  bool FileExists(const std::string& path) const;  // a regular file
  // Creates the data directory if needed and writes (then removes) a small file in it: an error
  // naming the path and the reason when the directory cannot be kept (read-only, full, a file
  // in its place).
  Status CheckWritable() const;

  Result<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) const;
  // Replaces the file as a whole: the bytes go to a temporary file in the same directory, are
  // flushed to the disk and renamed over `path`, so a reader sees the old file or the new one.
  Status WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                       unsigned mode = 0600) const;
  Status WriteAllText(const std::string& path, std::string_view text, unsigned mode = 0600) const;

 private:
  std::string data_directory_;
};

}  // namespace platform
