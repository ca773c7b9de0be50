#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/form_reader.hpp"

namespace devserver {

// One request as the server saw it: its address and its fields in the order they came
// (form fields, or the query of a GET). Password values are never kept.
struct LoggedRequest {
  std::string method;
  std::string path;
  std::vector<FormField> fields;
  int http_status = 0;
};

// The most recent requests, oldest first, bounded so a long session cannot grow it forever.
class RequestLog {
 public:
  explicit RequestLog(size_t capacity) : capacity_(capacity) {}

  void Add(LoggedRequest entry);
  std::vector<LoggedRequest> Snapshot() const;
  void Clear();

 private:
  size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<LoggedRequest> entries_;
};

// The value a field is logged with: the text itself, or "***" for secrets.
std::string LoggedValue(const std::string& name, const std::string& value);

std::string RequestLogJson(const std::vector<LoggedRequest>& entries);

}  // namespace devserver
