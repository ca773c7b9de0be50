#pragma once
// The device log: plain lines to stderr and, when asked, appended to a file. Every line is also
// kept in memory so that tests can read what was written.

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(std::string_view text) { Add(LogLevel::Info, text); }
  void WriteError(std::string_view text) { Add(LogLevel::Error, text); }

  // Appends every later line to `path` as well (created with mode 0600 if missing).
  Status AlsoWriteTo(const std::string& path);
  // Tests keep stderr quiet; the lines are still recorded.
  void set_echo_to_stderr(bool echo) { echo_ = echo; }
  // Long runs that nobody inspects can stop keeping the lines in memory.
  void set_recording(bool record) { record_ = record; }

  const std::vector<LogLine>& lines() const { return lines_; }
  // The texts alone, in order.
  std::vector<std::string> texts() const;
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  void Add(LogLevel level, std::string_view text);

  std::vector<LogLine> lines_;
  bool echo_ = true;
  bool record_ = true;
  int file_ = -1;
};

}  // namespace platform
