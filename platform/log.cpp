/*
 * Sends each log line to up to three places: memory, stderr and a file. Add decides on each one
 * separately, so a line that is not echoed or recorded still reaches the file. Only the terminal
 * form is prefixed, flattened and shortened. With a size bound, WriteToFile moves the full file
 * aside before it writes the next line.
 */
#include "platform/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kProblemWidth = 200;

void WriteFully(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // write may take only part of the text or be interrupted by a signal; the loop goes on from
    // the first unwritten byte.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written must not stop the app
    done += static_cast<std::size_t>(n);
  }
}

bool Echoes(LogEcho echo, LogLevel level) {
  return echo == LogEcho::All || (echo == LogEcho::Problems && level != LogLevel::Info);
}

}  // namespace

std::string TerminalLine(LogLevel level, std::string_view text, LogEcho echo) {
  std::string line = level == LogLevel::Error     ? "paseo: error: "
                     : level == LogLevel::Warning ? "paseo: warning: "
                                                  : "";
  // The width limit counts bytes of the text only, not the "paseo: error: " prefix.
  const std::size_t start = line.size();
  // Line breaks, tabs and other bytes below 0x20 become spaces, which keeps the entry on one
  // terminal line.
  for (char c : text) line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  if (echo == LogEcho::Problems && line.size() - start > kProblemWidth) {
    line.resize(start + kProblemWidth);
    // Never end inside a UTF-8 sequence.
    while (line.size() > start && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
      line.pop_back();
    // The loop above removed the continuation bytes, so a lead byte may be left at the end and
    // must go too. A multi-byte character at the cut is thus dropped whole, and the text keeps 200
    // bytes or slightly fewer.
    if (line.size() > start && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
    line += "...";
  }
  line += '\n';
  return line;
}

Log::~Log() {
  if (file_ >= 0) ::close(file_);
}

Status Log::AlsoWriteTo(const std::string& path) {
  return Open(path, 0);
}

Status Log::AlsoWriteToRotating(const std::string& path, std::uint64_t max_bytes) {
  return Open(path, max_bytes);
}

Status Log::Open(const std::string& path, std::uint64_t max_bytes) {
  // The new file is opened before the old one is closed, so on failure the log keeps writing where
  // it did.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return MakeError("cannot open log file " + path + ": " + std::strerror(errno));
  struct stat info {};
  // Lines are appended, so what the file already holds counts towards the bound.
  file_size_ = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (file_ >= 0) ::close(file_);
  file_ = fd;
  file_path_ = path;
  max_bytes_ = max_bytes;
  return {};
}

void Log::WriteToFile(const std::string& line) {
  // With a bound of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte line
  // rotates. The test for a non-empty file lets a line longer than the bound go into a fresh file
  // instead of rotating an empty one.
  if (max_bytes_ > 0 && file_size_ > 0 && file_size_ + line.size() > max_bytes_) {
    // When the old file cannot be moved the log goes on growing rather than losing lines.
    const std::string old = file_path_ + ".1";
    if (std::rename(file_path_.c_str(), old.c_str()) == 0) {
      int fd = ::open(file_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      // The open descriptor follows the renamed file, so if no new file can be opened, lines go on
      // into the ".1" file.
      if (fd >= 0) {
        ::close(file_);
        file_ = fd;
        file_size_ = 0;
      }
    }
  }
  WriteFully(file_, line);
  file_size_ += line.size();
}

void Log::Add(LogLevel level, std::string_view text) {
  if (record_) lines_.push_back({level, std::string(text)});
  if (Echoes(echo_, level)) WriteFully(STDERR_FILENO, TerminalLine(level, text, echo_));
  if (file_ < 0) return;
  std::string line(text);
  line += '\n';
  WriteToFile(line);
}

std::vector<std::string> Log::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const LogLine& line : lines_) out.push_back(line.text);
  return out;
}

bool Log::Contains(std::string_view text) const {
  // Matches a whole recorded line, not a part of one; lines added while recording was off are not
  // found.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text == text; });
}

}  // namespace platform
