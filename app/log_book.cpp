/*
 * Keeps each log line in memory and copies it to stderr while echo is on and to a file once one is
 * open.
 */
#include "app/log_book.hpp"

#include <cerrno>
#include <cstring>

namespace app {

LogBook::~LogBook() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string LogBook::OpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return path + ": " + std::strerror(errno);
  // The old file is closed only after the new one has opened, so a failed call leaves the current
  // log going.
  if (file_ != nullptr) std::fclose(file_);
  file_ = file;
  return "";
}

void LogBook::Write(std::string_view line) {
  lines_.emplace_back(line);
  if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (file_ != nullptr) {
    std::fprintf(file_, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file_);  // a crash or a failed script still leaves the whole log behind
  }
}

bool LogBook::Contains(std::string_view text) const {
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace app
