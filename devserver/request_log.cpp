/*
 * Keeps recent requests in a bounded queue guarded by one mutex and turns a list of them into
 * JSON.
 */
#include "devserver/request_log.hpp"

#include "devserver/json_writer.hpp"

namespace devserver {

std::string LoggedValue(const std::string& name, const std::string& value) {
  return name == "PASSWORD" ? "***" : value;
}

void RequestLog::Add(LoggedRequest entry) {
  // Masks the call's own entry before it is stored, so the lock is not needed yet.
  for (auto& field : entry.fields) field.value = LoggedValue(field.name, field.value);
  std::lock_guard<std::mutex> lock(mutex_);
  // The newest goes in at the back and the oldest leaves at the front: with capacity 2, a third
  // request pushes out the first.
  entries_.push_back(std::move(entry));
  while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<LoggedRequest> RequestLog::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

void RequestLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

// Works on a plain vector, such as the copy from Snapshot(), and so takes no lock.
std::string RequestLogJson(const std::vector<LoggedRequest>& entries) {
  JsonWriter json;
  json.BeginObject().Key("requests").BeginArray();
  for (const auto& e : entries) {
    json.BeginObject().Member("method", e.method).Member("path", e.path);
    json.Member("http_status", e.http_status).Key("fields").BeginArray();
    for (const auto& f : e.fields) {
      json.BeginObject().Member("name", f.name).Member("value", f.value).EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray().EndObject();
  return json.Take();
}

}  // namespace devserver
