/*
 * Reads whole files and writes them so that a reader sees the old content or the new, never half
 * of it. Both writers first fill and flush a temporary file in the target's directory, then give
 * it the final name in one step and sync the directory. They differ in that step: one renames over
 * what is there, the other links and so refuses an existing name. Failures come back as errors
 * built from errno.
 */
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Reads errno, so it must run before any other call that could change it.
Error SystemError(const std::string& what, const std::string& path) {
  return MakeError(what + " " + path + ": " + std::strerror(errno));
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushing a file does not make its name durable; the directory entry needs its own fsync.
Status SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open directory", directory);
  int synced = ::fsync(fd);
  ::close(fd);
  if (synced != 0) return SystemError("cannot sync directory", directory);
  return {};
}

// Writes `bytes` to a fresh temporary file next to `path` and flushes it; returns its name.
Result<std::string> WriteTemporary(const std::string& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::string temporary = DirectoryOf(path) + "/." + name + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return SystemError("cannot create a temporary file for", path);
  // mkostemp creates the file for its owner alone, so the wanted mode is set explicitly,
  // unaffected by the umask.
  int failure = ::fchmod(fd, mode) != 0 ? errno : 0;
  std::size_t written = 0;
  // write() may take fewer bytes than asked, so the loop goes on from what was written.
  while (failure == 0 && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      failure = errno;
    else if (n == 0)
      failure = EIO;
    else
      written += static_cast<std::size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    // Restores the first failure, which close or unlink may have overwritten.
    errno = failure;
    return SystemError("cannot write", temporary);
  }
  return temporary;
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open", path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return MakeError("not a regular file: " + path);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    // A full buffer must grow before reading: a read of zero bytes returns 0 and would pass for
    // the end of the file.
    if (filled == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Built before close, which may change errno.
      Error error = SystemError("cannot read", path);
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(filled);
  return bytes;
}

Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           unsigned mode) {
  Result<std::string> temporary = WriteTemporary(path, bytes, mode);
  if (!temporary) return temporary.error();
  if (::rename(temporary->c_str(), path.c_str()) != 0) {
    Error error = SystemError("cannot replace", path);
    ::unlink(temporary->c_str());
    return error;
  }
  // An error here comes after the rename, so `path` already holds the new content.
  return SyncDirectory(DirectoryOf(path));
}

Result<bool> CreateFileExclusively(const std::string& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode) {
  Result<std::string> temporary = WriteTemporary(path, bytes, mode);
  if (!temporary) return temporary.error();
  // link() fails when `path` exists, so two racing creators agree on one file.
  int linked = ::link(temporary->c_str(), path.c_str());
  // Kept aside because the stat and unlink calls below may change errno.
  int link_errno = errno;
  if (linked != 0 && (link_errno == EMLINK || link_errno == EPERM || link_errno == ENOSYS)) {
    // A file system without hard links (the browser's): one program owns it, every call in
    // turn, so a look before the rename cannot be overtaken.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
      ::unlink(temporary->c_str());
      return false;
    }
    linked = ::rename(temporary->c_str(), path.c_str());
    link_errno = errno;
  }
  ::unlink(temporary->c_str());  // after a rename there is none left
  if (linked != 0) {
    if (link_errno == EEXIST) return false;
    errno = link_errno;
    return SystemError("cannot create", path);
  }
  // As above, a failed sync reports an error although the file now exists.
  if (Status synced = SyncDirectory(DirectoryOf(path)); !synced) return synced.error();
  return true;
}

}  // namespace platform
