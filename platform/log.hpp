#pragma once
// The device log: plain lines kept in memory (so that tests can read what was written), written
// whole to a file when one is given, and echoed to stderr as far as the echo setting says.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

enum class LogLevel { Info, Warning, Error };

// What reaches the terminal: nothing, warnings and errors (one line each), or every line.
enum class LogEcho { None, Problems, All };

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
  void WriteWarning(std::string_view text) { Add(LogLevel::Warning, text); }
  void WriteError(std::string_view text) { Add(LogLevel::Error, text); }

  // Appends every later line to `path` as well (created with mode 0600 if missing).
  Status AlsoWriteTo(const std::string& path);
  // The same, but once the file would pass `max_bytes` it becomes `path`.1 (replacing an older
  // one) and a new file starts, so the log never takes more than about twice the bound.
  Status AlsoWriteToRotating(const std::string& path, std::uint64_t max_bytes);
  void set_echo(LogEcho echo) { echo_ = echo; }
  // Long runs that nobody inspects can stop keeping the lines in memory.
  void set_recording(bool record) { record_ = record; }

  const std::vector<LogLine>& lines() const { return lines_; }
  // The texts alone, in order.
  std::vector<std::string> texts() const;
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  void Add(LogLevel level, std::string_view text);
  Status Open(const std::string& path, std::uint64_t max_bytes);
  void WriteToFile(const std::string& line);

  std::vector<LogLine> lines_;
  LogEcho echo_ = LogEcho::Problems;
  bool record_ = true;
  int file_ = -1;
  std::string file_path_;
  std::uint64_t file_size_ = 0;
  std::uint64_t max_bytes_ = 0;  // 0: the file grows without bound
};

// How a line shows on the terminal: one line, warnings and errors named, and in `Problems`
// mode no longer than a terminal line or two (the file has the whole text).
std::string TerminalLine(LogLevel level, std::string_view text, LogEcho echo);

}  // namespace platform
