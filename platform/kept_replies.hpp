#pragma once
// The last good replies of the app's requests, kept in one SQLite file (WAL) so that a start
// without network can show what was last seen. Writes go to a writer thread of their own, so the
// frame that receives a reply only hands its text over; reads are point lookups on the caller's
// thread, and see queued writes at once.
//
// The file is bounded: once the kept bodies pass `max_bytes`, the replies kept longest ago are
// dropped first. A few small remembered values (the last destination, an anonymous user id)
// live beside the replies and are never dropped by that bound.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.hpp"
#include "platform/result.hpp"

namespace platform {

struct KeptReply {
  std::string body;
  LocalDateTime saved_at;
};

class KeptReplies {
 public:
  static constexpr std::size_t kDefaultMaxBytes = 8u << 20;

  // Opens or creates the file (its directory must exist) and starts the writer.
  static Result<std::unique_ptr<KeptReplies>> Open(const std::string& path,
                                                   std::size_t max_bytes = kDefaultMaxBytes);
  // The file's name inside a data directory.
  static std::string PathIn(const std::string& data_directory);

  // Ends the writer after it wrote everything queued.
  ~KeptReplies();
  KeptReplies(const KeptReplies&) = delete;
  KeptReplies& operator=(const KeptReplies&) = delete;

  // Queues the reply under `key`, replacing what the key held; a body larger than the bound is
  // not kept.
  void Keep(std::string key, std::string body, const LocalDateTime& saved_at);
  std::optional<KeptReply> Find(std::string_view key) const;

  void Remember(std::string key, std::string value);
  std::optional<std::string> Recall(std::string_view key) const;

  // Waits until everything queued so far is written (or failed to be).
  void Flush();
  // The bodies' total size on the disk once the queue is written.
  std::size_t kept_bytes() const;
  // Writes that failed since the store was opened; the writer logs nothing itself.
  int failed_writes() const;

 private:
  struct Store;
  explicit KeptReplies(std::unique_ptr<Store> store);
  std::unique_ptr<Store> store_;
};

// "2026-12-24 14:05:00", the form the file keeps; nothing for any other text.
std::string FormatSavedAt(const LocalDateTime& t);
std::optional<LocalDateTime> ParseSavedAt(std::string_view text);

}  // namespace platform
