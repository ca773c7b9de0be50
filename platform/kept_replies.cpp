/*
 * Keeps reply bodies and small remembered values in SQLite through two connections: callers read
 * on one, a single writer thread writes on the other. Keep and Remember put a numbered Write into
 * both the queue and a by-key pending map. Run takes the whole queue, writes it as one
 * transaction, then clears the matching pending entries and wakes Flush. Find and Recall look in
 * the pending map first and on the disk second. One mutex guards the queue, the maps and the
 * counters, and is not held during disk work.
 */
#include "platform/kept_replies.hpp"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sqlite_error.hpp"
#include "platform/sqlite_statement.hpp"

namespace platform {

namespace {

Error SqliteError(sqlite3* db, const char* what) {
  return SqliteFailure(db, "kept replies", what);
}

// Run at every open, so tables and index are created only if absent. The index on seq serves the
// writer's search for the oldest reply; memo has no seq and takes no part in that search.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS replies("
    "  key TEXT PRIMARY KEY NOT NULL, body BLOB NOT NULL, saved_at TEXT NOT NULL,"
    "  seq INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS replies_by_age ON replies(seq);"
    "CREATE TABLE IF NOT EXISTS memo(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

// A write waiting for the writer; `reply` false for a remembered value.
struct Write {
  bool reply;
  std::string key;
  std::string value;
  LocalDateTime saved_at;
  // Place in the queue order, given by Queue(); tells a pending entry from a newer one under the
  // same key.
  std::uint64_t number;
};

}  // namespace

struct KeptReplies::Store {
  sqlite3* reader = nullptr;  // the callers' connection: WAL readers never wait for the writer
  sqlite3* writer = nullptr;  // the writer thread's own
  std::size_t max_bytes = kDefaultMaxBytes;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable written;
  std::vector<Write> queue;
  // What the queue holds, by key, until it is on the disk: the newest write of each key.
  std::map<std::string, Write, std::less<>> pending_replies;
  // std::less<> lets both maps be searched by string_view without building a string.
  std::map<std::string, Write, std::less<>> pending_memo;
  std::uint64_t queued = 0;
  // Writes dealt with, failed ones included; Flush() compares it with queued.
  std::uint64_t done = 0;
  // Total body size as of the last commit, first summed by Open().
  std::size_t bytes = 0;
  int failures = 0;
  bool stopping = false;
  std::thread thread;

  // Joins the writer before closing the connections, since Run() uses its own until it returns. A
  // store whose Open() failed early has no thread to join, and its unset connections are null,
  // which sqlite3_close accepts.
  ~Store() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    sqlite3_close(reader);
    sqlite3_close(writer);
  }

  // The writer thread's body. The statements are prepared once and reused for every batch, so each
  // use has to end in a Reset before the next.
  void Run() {
    Statement put(writer,
                  "INSERT INTO replies(key, body, saved_at, seq) VALUES(?1, ?2, ?3, ?4) "
                  "ON CONFLICT(key) DO UPDATE SET body = excluded.body, "
                  "saved_at = excluded.saved_at, seq = excluded.seq");
    Statement size_of(writer, "SELECT length(body) FROM replies WHERE key = ?1");
    Statement oldest(writer, "SELECT key, length(body) FROM replies ORDER BY seq LIMIT 1");
    Statement drop(writer, "DELETE FROM replies WHERE key = ?1");
    Statement remember(writer,
                       "INSERT INTO memo(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Statement last_seq(writer, "SELECT coalesce(max(seq), 0) FROM replies");
    sqlite3_int64 seq = 0;
    // Numbering goes on from the file: with 7 as the highest stored seq the next reply gets 8; an
    // empty table gives 0, so the first gets 1.
    if (last_seq.Step() == SQLITE_ROW) seq = last_seq.ColumnInteger(0);
    last_seq.Reset();

    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // An empty queue here means stopping; until then a stop request still lets the remaining
      // writes through.
      if (queue.empty()) return;
      std::vector<Write> batch = std::move(queue);
      queue.clear();
      // A working copy, which replaces bytes only if the batch commits.
      std::size_t total = bytes;
      lock.unlock();

      // One transaction a batch: a kill leaves the file as it was before it or after it.
      bool ok = sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
      for (const Write& w : batch) {
        if (!ok) break;
        if (!w.reply) {
          remember.Text(1, w.key);
          remember.Text(2, w.value);
          ok = remember.Step() == SQLITE_DONE;
          remember.Reset();
          continue;
        }
        // The old body's size comes off before the upsert overwrites it. With a bound of 100, 90
        // stored and 30 of that under this key, a body of 50 gives 90 - 30 + 50 = 110; dropping an
        // oldest reply of 20 leaves 90 and ends the loop below.
        size_of.Text(1, w.key);
        if (size_of.Step() == SQLITE_ROW)
          total -= static_cast<std::size_t>(size_of.ColumnInteger(0));
        size_of.Reset();
        const std::string saved_at = FormatSavedAt(w.saved_at);
        put.Text(1, w.key);
        put.Blob(2, w.value);
        put.Text(3, saved_at);
        // A replaced reply takes a new seq too, so it becomes the last in line to be dropped.
        put.Integer(4, ++seq);
        ok = put.Step() == SQLITE_DONE;
        put.Reset();
        total += w.value.size();
        // The reply just put has the highest seq and fits the bound by itself, so older rows go
        // first.
        while (ok && total > max_bytes && oldest.Step() == SQLITE_ROW) {
          // Both columns are read before Reset ends the row; the key is copied because the delete
          // still needs it.
          const std::string key = oldest.ColumnText(0);
          total -= static_cast<std::size_t>(oldest.ColumnInteger(1));
          oldest.Reset();
          drop.Text(1, key);
          ok = drop.Step() == SQLITE_DONE;
          drop.Reset();
        }
        // Covers a last Step that gave no row and so left the loop without its Reset.
        oldest.Reset();
      }
      ok = ok && sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      // Also needed after a failed COMMIT, which can leave the transaction open and make the next
      // BEGIN fail. If BEGIN itself failed there is nothing to undo, and the result is ignored.
      if (!ok) sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);

      lock.lock();
      if (ok) {
        bytes = total;
      } else {
        failures += 1;
      }
      // Erased only after the commit, so a reader that misses an entry finds its row on the disk.
      // The number protects newer writes: if a key written as 4 was queued again as 7 meanwhile,
      // its entry holds 7 and stays. After a failed batch, lookups fall back to what the disk
      // holds.
      for (const Write& w : batch) {
        auto& pending = w.reply ? pending_replies : pending_memo;
        if (auto it = pending.find(w.key); it != pending.end() && it->second.number == w.number)
          pending.erase(it);
      }
      done += batch.size();
      written.notify_all();
    }
  }

  void Queue(Write w) {
    {
      std::lock_guard lock(mutex);
      // Numbered under the lock, so numbers follow queue order. The pending map gets its copy
      // before the move below empties w.
      w.number = ++queued;
      (w.reply ? pending_replies : pending_memo)[w.key] = w;
      queue.push_back(std::move(w));
    }
    wake.notify_one();
  }

  // A one-row lookup on the reader connection; nothing when absent or unreadable.
  std::optional<std::pair<std::string, std::string>> Lookup(const char* sql,
                                                            std::string_view key) const {
    Statement find(reader, sql);
    if (!find.ok()) return std::nullopt;
    find.Text(1, key);
    if (find.Step() != SQLITE_ROW) return std::nullopt;
    return std::make_pair(find.ColumnText(0), find.ColumnText(1));
  }
};

KeptReplies::KeptReplies(std::unique_ptr<Store> store) : store_(std::move(store)) {}
// Defined here, where Store is a complete type that unique_ptr can destroy.
KeptReplies::~KeptReplies() = default;

std::string KeptReplies::PathIn(const std::string& data_directory) {
  return data_directory + "/kept_replies.sqlite3";
}

Result<std::unique_ptr<KeptReplies>> KeptReplies::Open(const std::string& path,
                                                       std::size_t max_bytes) {
  if (Status place = CheckDatabasePath("kept replies", path); !place) return place.error();
  auto store = std::make_unique<Store>();
  store->max_bytes = max_bytes;
  Result<sqlite3*> writer = OpenSqlite(path, "kept replies");
  if (!writer) return writer.error();
  // Handed to the store at once, so an early return below closes it through ~Store.
  store->writer = *writer;
  if (sqlite3_exec(store->writer, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK)
    return SqliteError(store->writer, "cannot set up the file");
  if (Status whole = CheckWholeDatabase(store->writer, "kept replies"); !whole)
    return whole.error();
  // Opened after the setup, when the tables its lookups name exist.
  Result<sqlite3*> reader = OpenSqlite(path, "kept replies");
  if (!reader) return reader.error();
  store->reader = *reader;
  {
    // The inner block ends this statement before the writer thread takes the connection over.
    Statement total(store->writer, "SELECT coalesce(sum(length(body)), 0) FROM replies");
    if (!total.ok() || total.Step() != SQLITE_ROW)
      return SqliteError(store->writer, "cannot read the file");
    store->bytes = static_cast<std::size_t>(total.ColumnInteger(0));
  }
  // Moving the unique_ptr leaves the Store where it is, so the thread's raw pointer stays valid.
  Store* s = store.get();
  store->thread = std::thread([s] { s->Run(); });
  return std::unique_ptr<KeptReplies>(new KeptReplies(std::move(store)));
}

void KeptReplies::Keep(std::string key, std::string body, const LocalDateTime& saved_at) {
  // Without this check the drop loop would remove every other reply and then this one. What the
  // key held before stays.
  if (body.size() > store_->max_bytes) return;
  store_->Queue(Write{true, std::move(key), std::move(body), saved_at, 0});
}

std::optional<KeptReply> KeptReplies::Find(std::string_view key) const {
  {
    std::lock_guard lock(store_->mutex);
    if (auto it = store_->pending_replies.find(key); it != store_->pending_replies.end())
      return KeptReply{it->second.value, it->second.saved_at};
  }
  auto row = store_->Lookup("SELECT body, saved_at FROM replies WHERE key = ?1", key);
  if (!row) return std::nullopt;
  std::optional<LocalDateTime> saved_at = ParseSavedAt(row->second);
  // A row whose time does not parse counts as absent.
  if (!saved_at) return std::nullopt;
  return KeptReply{std::move(row->first), *saved_at};
}

void KeptReplies::Remember(std::string key, std::string value) {
  store_->Queue(Write{false, std::move(key), std::move(value), {}, 0});
}

std::optional<std::string> KeptReplies::Recall(std::string_view key) const {
  {
    std::lock_guard lock(store_->mutex);
    if (auto it = store_->pending_memo.find(key); it != store_->pending_memo.end())
      return it->second.value;
  }
  // Lookup reads two columns, so the query supplies a second one that is ignored.
  auto row = store_->Lookup("SELECT value, '' FROM memo WHERE key = ?1", key);
  if (!row) return std::nullopt;
  return std::move(row->first);
}

void KeptReplies::Flush() {
  std::unique_lock lock(store_->mutex);
  // Fixed on entry, so writes queued later do not prolong the wait. Batches are taken in queue
  // order, so reaching the target covers every earlier write.
  const std::uint64_t target = store_->queued;
  store_->written.wait(lock, [&] { return store_->done >= target; });
}

std::size_t KeptReplies::kept_bytes() const {
  std::lock_guard lock(store_->mutex);
  return store_->bytes;
}

int KeptReplies::failed_writes() const {
  std::lock_guard lock(store_->mutex);
  return store_->failures;
}

std::string FormatSavedAt(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::optional<LocalDateTime> ParseSavedAt(std::string_view text) {
  LocalDateTime t;
  char tail = 0;
  const std::string s(text);
  // tail catches anything after the seconds: "2026-12-24 14:05:00" fills six fields and passes,
  // while a trailing "Z" makes seven and is refused.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6)
    return std::nullopt;
  // sscanf checks digits, not ranges, so an hour of 24 or a second of 60 is refused here.
  if (!IsValidDate(t) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59)
    return std::nullopt;
  return t;
}

}  // namespace platform
