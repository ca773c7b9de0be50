#pragma once
// Files in one folder within a budget of bytes, the least recently used going first: the one
// mechanism under the picture cache and the map tiles' store, each with its own folder and
// budget.
//
// The owner names and writes the files; the cache keeps, for each, its size and the stamp of its
// last use, in memory and in an SQLite index beside the folder (FOLDER.index.sqlite3), so the
// order of use survives a restart. Everything that touches the disk beyond the owner's own
// files runs on the cache's worker thread: at construction it reads the index and the folder,
// drops the entries whose file is gone, removes the files no entry names (never one being
// written: Reserve), and evicts down to the budget; later it removes evicted files at once and
// writes the index (hits a batch at a time). The calls below take a lock for a few map
// operations and never wait for the disk.
//
//   cache.Reserve(name);              // before the file appears
//   WriteTheFile(cache.PathOf(name));
//   cache.Added(name, size);          // or Release(name) when the write failed
//   ...
//   if (Read(cache.PathOf(name))) cache.Used(name);

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/log.hpp"
#include "platform/worker_thread.hpp"

namespace platform {

class BoundedFileCache {
 public:
  // What the upkeep at the start did, once it is done.
  struct StartUpkeep {
    bool done = false;
    std::size_t files = 0;            // entries kept
    std::size_t orphans_removed = 0;  // files no entry named
    std::size_t entries_dropped = 0;  // entries whose file was gone
    std::size_t evicted = 0;          // over the budget
    double seconds = 0;               // the worker's time
  };

  // Starts the upkeep at once; `directory` need not exist yet.
  BoundedFileCache(std::string directory, std::uint64_t budget_bytes);
  // Waits for the disk work already asked for and writes what the index still lacks.
  ~BoundedFileCache();
  BoundedFileCache(const BoundedFileCache&) = delete;
  BoundedFileCache& operator=(const BoundedFileCache&) = delete;

  const std::string& directory() const { return directory_; }
  std::uint64_t budget() const { return budget_; }
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  static std::string IndexPathOf(const std::string& directory);

  // `name` is being written: the upkeep leaves it alone until Added or Release.
  void Reserve(const std::string& name);
  void Release(const std::string& name);
  // The file `name` was written with `size` bytes: entered (or replaced) as the latest used; the
  // least recently used others go when the budget is passed.
  void Added(const std::string& name, std::uint64_t size);
  // A hit. Names the cache does not hold are ignored (once the start's upkeep is done).
  void Used(const std::string& name);
  // Drops the entry and removes its file.
  void Forget(const std::string& name);
  // Drops every entry and removes their files (those being written stay).
  void Clear();
  // Whether an entry names the file; before the start's upkeep is done, entries added this run
  // only.
  bool Holds(const std::string& name) const;

  std::uint64_t bytes_held() const;
  std::size_t files_held() const;
  StartUpkeep start_upkeep() const;
  // Waits until the disk work asked for so far is done (the start's upkeep among it) and the
  // index holds every change.
  void WaitIdle();
  // Moves the lines the worker wrote (a damaged index set aside, a failed write) to `log`; the
  // owner calls it on its own thread.
  void ForwardLog(Log& log);

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::int64_t used = 0;
  };
  // The entries by name and by last use, oldest first.
  struct Table {
    std::unordered_map<std::string, Entry> entries;
    std::set<std::pair<std::int64_t, std::string>> order;
    std::uint64_t held = 0;
    void Put(const std::string& name, std::uint64_t size, std::int64_t used);
    bool Drop(const std::string& name);
  };
  struct Index;

  std::int64_t StampLocked();
  void PutLocked(const std::string& name, std::uint64_t size, std::int64_t used);
  void DropLocked(const std::string& name);
  void EvictLocked();
  void ScheduleLocked(bool at_once = false);
  void NoteLocked(LogLevel level, std::string text);
  bool RemovableLocked(const std::string& name) const;
  // Worker only.
  void Load();
  // Writes the rows of the dirty names and of `names`, and removes the doomed files.
  void Flush(std::vector<std::string> names = {});
  void RemoveFile(const std::string& name);

  const std::string directory_;
  const std::uint64_t budget_;

  mutable std::mutex mutex_;
  Table table_;
  std::unordered_set<std::string> writing_;
  std::unordered_set<std::string> dirty_;                     // rows to write or delete
  std::vector<std::string> doomed_;                           // files to remove
  std::unordered_map<std::string, std::int64_t> early_used_;  // hits before the start's upkeep
  std::unordered_set<std::string> forgotten_;                 // forgotten before it
  std::vector<LogLine> notes_;
  std::int64_t last_stamp_ = 0;
  bool loaded_ = false;
  bool flush_posted_ = false;
  bool clear_pending_ = false;  // a Clear before the start's upkeep was done
  std::chrono::steady_clock::time_point last_write_;
  StartUpkeep upkeep_;

  std::unique_ptr<Index> index_;  // worker only; none when it cannot be kept
  WorkerThread worker_;           // last: it goes first, with the jobs that use the above
};

}  // namespace platform
