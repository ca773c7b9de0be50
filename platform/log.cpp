#include "platform/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

void WriteFully(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written must not stop the app
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

Log::~Log() {
  if (file_ >= 0) ::close(file_);
}

Status Log::AlsoWriteTo(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return MakeError("cannot open log file " + path + ": " + std::strerror(errno));
  if (file_ >= 0) ::close(file_);
  file_ = fd;
  return {};
}

void Log::Add(LogLevel level, std::string_view text) {
  if (record_) lines_.push_back({level, std::string(text)});
  if (!echo_ && file_ < 0) return;
  std::string line(text);
  line += '\n';
  if (echo_) WriteFully(STDERR_FILENO, line);
  if (file_ >= 0) WriteFully(file_, line);
}

std::vector<std::string> Log::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const LogLine& line : lines_) out.push_back(line.text);
  return out;
}

bool Log::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text == text; });
}

}  // namespace platform
