#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Every line of the device log in one place: kept for the driver's expect-log, echoed to
// stderr, and written to the log file (one run per file) when one was asked for.
class LogBook {
 public:
  LogBook() = default;
  ~LogBook();
  LogBook(const LogBook&) = delete;
  LogBook& operator=(const LogBook&) = delete;

  // Empty on success, else why the file cannot be opened.
  std::string OpenFile(const std::string& path);
  void set_echo(bool echo) { echo_ = echo; }

  void Write(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
  std::FILE* file_ = nullptr;
  bool echo_ = true;
};

}  // namespace app
