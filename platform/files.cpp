/*
 * Finds the per-user data, cache and config directories, and reads and writes whole files at paths
 * the caller gives. A Files object holds just the name of its data directory; CheckWritable()
 * creates that directory and proves it with a trial write, while reads and writes pass straight to
 * the atomic_file helpers.
 */
#include "platform/files.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_file.hpp"

namespace platform {

namespace {

std::string HomeDirectory() {
  // A relative HOME is passed over in favour of the user database.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() gives -1 when the system names no limit; 16 KiB is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // getpwuid_r() also returns 0 when the user has no entry, leaving found null, so both are
  // tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into buffer; the conversion to std::string copies it before the buffer goes.
    return found->pw_dir;
  }
  return {};
}

// The XDG rules: $VAR/paseo when VAR holds an absolute path (a relative one is ignored), else
// the fallback under the home directory.
Result<std::string> UserDirectory(const char* variable, const char* under_home) {
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/paseo";
  }
  std::string home = HomeDirectory();
  if (home.empty()) return MakeError(std::string("no home directory for ") + under_home + "/paseo");
  return home + "/" + under_home + "/paseo";
}

}  // namespace

Result<std::string> DefaultDataDirectory() {
  return UserDirectory("XDG_DATA_HOME", ".local/share");
}

Result<std::string> DefaultCacheDirectory() {
  return UserDirectory("XDG_CACHE_HOME", ".cache");
}

Result<std::string> DefaultConfigDirectory() {
  return UserDirectory("XDG_CONFIG_HOME", ".config");
}

// Trailing slashes are dropped so that paths can be built by adding "/name": "/data//" becomes
// "/data", while a lone "/" stays.
Files::Files(std::string data_directory) : data_directory_(std::move(data_directory)) {
  while (data_directory_.size() > 1 && data_directory_.back() == '/') data_directory_.pop_back();
}

// stat() follows symbolic links, so a link to a directory counts as one.
bool Files::DirectoryExists(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Files::FileExists(const std::string& path) const {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Status Files::CreateDirectory(const std::string& path) const {
  if (path.empty()) return MakeError("cannot create a directory with no name");
  // Each prefix ending before a '/' is a parent to create first.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    // For "/a/b" the prefixes are "/a" and then, with end at npos, the whole path. The search
    // starts at 1, so the leading slash gives no prefix of its own.
    std::string prefix = path.substr(0, end);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return MakeError("cannot create directory " + prefix + ": " + std::strerror(errno));
    }
    // Leave before the loop's step: npos + 1 wraps to 0 and the search would start over.
    if (end == std::string::npos) break;
  }
  // mkdir() reports EEXIST for a plain file of that name too; this check tells the two apart.
  if (!DirectoryExists(path)) return MakeError("not a directory: " + path);
  return {};
}

Status Files::CheckWritable() const {
  if (Status made = CreateDirectory(data_directory_); !made) return made;
  // A few bytes, flushed: a full disk still lets an empty file be made.
  const std::string probe = data_directory_ + "/.write-check";
  static constexpr std::uint8_t kBytes[64] = {};
  // The probe is removed whether or not the write worked, and the write alone decides the result.
  Status written = WriteFileAtomically(probe, kBytes, 0600);
  ::unlink(probe.c_str());
  return written;
}

Result<std::vector<std::uint8_t>> Files::ReadAllBytes(const std::string& path) const {
  return ReadWholeFile(path);
}

Status Files::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                            unsigned mode) const {
  return WriteFileAtomically(path, bytes, mode);
}

Status Files::WriteAllText(const std::string& path, std::string_view text, unsigned mode) const {
  return WriteFileAtomically(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, mode);
}

}  // namespace platform
