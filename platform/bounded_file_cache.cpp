#include "platform/bounded_file_cache.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <utility>

#include "platform/damaged_file.hpp"
#include "platform/sqlite_error.hpp"
#include "platform/sqlite_statement.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;
constexpr const char* kOwner = "file cache index";
// The index is written once this many rows changed, or this long after the last write.
constexpr std::size_t kRowsPerWrite = 64;
constexpr auto kWriteEvery = std::chrono::seconds(1);
// A temporary of an atomic write older than this was left by a write that never ended.
constexpr auto kStaleTemporary = std::chrono::hours(1);

std::int64_t MicrosecondsOf(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

std::int64_t ModifiedMicroseconds(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000 + info.st_mtim.tv_nsec / 1000;
}

struct Row {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t used = 0;
};

struct Found {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

}  // namespace

// The index file: one row a file. Used by the worker alone.
struct BoundedFileCache::Index {
  sqlite3* db = nullptr;
  // It had no table of files yet: a new index, or an empty file in its place. It knows nothing
  // of the folder, so the folder's files are kept.
  bool fresh = false;
  ~Index() { sqlite3_close(db); }

  static Result<std::unique_ptr<Index>> Open(const std::string& path) {
    if (Status place = CheckDatabasePath(kOwner, path); !place) return place.error();
    // Another connection closing (a cache of the same folder going) holds the file a moment:
    // the connection waits for it.
    Result<sqlite3*> db = OpenSqlite(path, kOwner);
    if (!db) return db.error();
    auto index = std::make_unique<Index>();
    index->db = *db;
    // The index only orders the files: a write lost to a power cut costs a little of that order.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS files("
        "  name TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL, used INTEGER NOT NULL)"
        "  WITHOUT ROWID;";
    {
      Statement table(index->db,
                      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'files'");
      if (!table.ok() || table.Step() != SQLITE_ROW)
        return SqliteFailure(index->db, kOwner, "cannot read");
      index->fresh = table.ColumnInteger(0) == 0;
    }
    if (sqlite3_exec(index->db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
      return SqliteFailure(index->db, kOwner, "cannot set up");
    if (Status whole = CheckWholeDatabase(index->db, kOwner); !whole) return whole.error();
    return index;
  }

  Result<std::vector<Row>> All() {
    Statement all(db, "SELECT name, size, used FROM files");
    if (!all.ok()) return SqliteFailure(db, kOwner, "cannot read");
    std::vector<Row> rows;
    int stepped;
    while ((stepped = all.Step()) == SQLITE_ROW)
      rows.push_back({all.ColumnText(0), static_cast<std::uint64_t>(all.ColumnInteger(1)),
                      all.ColumnInteger(2)});
    if (stepped != SQLITE_DONE) return SqliteFailure(db, kOwner, "cannot read");
    return rows;
  }

  // Writes `rows` and deletes `gone` in one transaction.
  Status Write(const std::vector<Row>& rows, const std::vector<std::string>& gone) {
    Status status;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
      status = SqliteFailure(db, kOwner, "cannot write");
    {
      Statement put(db, "INSERT OR REPLACE INTO files(name, size, used) VALUES(?1, ?2, ?3)");
      Statement del(db, "DELETE FROM files WHERE name = ?1");
      if (status && (!put.ok() || !del.ok())) status = SqliteFailure(db, kOwner, "cannot write");
      for (std::size_t i = 0; status && i < rows.size(); ++i) {
        put.Text(1, rows[i].name);
        put.Integer(2, static_cast<sqlite3_int64>(rows[i].size));
        put.Integer(3, rows[i].used);
        if (put.Step() != SQLITE_DONE) status = SqliteFailure(db, kOwner, "cannot write");
        put.Reset();
      }
      for (std::size_t i = 0; status && i < gone.size(); ++i) {
        del.Text(1, gone[i]);
        if (del.Step() != SQLITE_DONE) status = SqliteFailure(db, kOwner, "cannot write");
        del.Reset();
      }
    }
    if (status && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      status = SqliteFailure(db, kOwner, "cannot write");
    if (!status) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return status;
  }
};

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string BoundedFileCache::IndexPathOf(const std::string& directory) {
  return WithoutTrailingSlashes(directory) + ".index.sqlite3";
}

BoundedFileCache::BoundedFileCache(std::string directory, std::uint64_t budget_bytes)
    : directory_(WithoutTrailingSlashes(std::move(directory))), budget_(budget_bytes) {
  worker_.Post([this] { Load(); });
}

BoundedFileCache::~BoundedFileCache() {
  WaitIdle();
}

void BoundedFileCache::WaitIdle() {
  std::promise<void> done;
  std::future<void> reached = done.get_future();
  worker_.Post([this] { Flush(); });  // what is waiting for a batch too
  worker_.Post([&done] { done.set_value(); });
  reached.wait();
}

std::int64_t BoundedFileCache::StampLocked() {
  // The wall clock, so that this run's uses come after the last run's; never twice the same.
  last_stamp_ = std::max(last_stamp_ + 1, MicrosecondsOf(std::chrono::system_clock::now()));
  return last_stamp_;
}

void BoundedFileCache::Table::Put(const std::string& name, std::uint64_t size, std::int64_t used) {
  auto [it, added] = entries.try_emplace(name);
  if (!added) {
    order.erase({it->second.used, name});
    held -= it->second.size;
  }
  it->second = {size, used};
  order.insert({used, name});
  held += size;
}

bool BoundedFileCache::Table::Drop(const std::string& name) {
  auto it = entries.find(name);
  if (it == entries.end()) return false;
  order.erase({it->second.used, name});
  held -= it->second.size;
  entries.erase(it);
  return true;
}

void BoundedFileCache::PutLocked(const std::string& name, std::uint64_t size, std::int64_t used) {
  table_.Put(name, size, used);
  dirty_.insert(name);
}

void BoundedFileCache::DropLocked(const std::string& name) {
  if (table_.Drop(name)) dirty_.insert(name);
}

void BoundedFileCache::EvictLocked() {
  // Before the start's upkeep the entries of earlier runs are not known yet, and they are older.
  if (!loaded_) return;
  while (table_.held > budget_ && !table_.order.empty()) {
    const std::string victim = table_.order.begin()->second;
    DropLocked(victim);
    doomed_.push_back(victim);
    if (!upkeep_.done) ++upkeep_.evicted;
  }
}

void BoundedFileCache::ScheduleLocked(bool at_once) {
  if (flush_posted_ || (dirty_.empty() && doomed_.empty())) return;
  // Hits are written a batch at a time (a hit then costs the frame a few map operations only);
  // new files and files to remove go at once, so a crash cannot leave a file its index lacks.
  const auto now = std::chrono::steady_clock::now();
  if (!at_once && doomed_.empty() && dirty_.size() < kRowsPerWrite &&
      now - last_write_ < kWriteEvery)
    return;
  last_write_ = now;
  flush_posted_ = true;
  worker_.Post([this] { Flush(); });
}

void BoundedFileCache::NoteLocked(LogLevel level, std::string text) {
  // Capped for an owner that never forwards them: a few are enough to say what went wrong.
  if (notes_.size() < 32) notes_.push_back({level, std::move(text)});
}

bool BoundedFileCache::RemovableLocked(const std::string& name) const {
  return !table_.entries.contains(name) && !writing_.contains(name);
}

void BoundedFileCache::Reserve(const std::string& name) {
  std::lock_guard lock(mutex_);
  writing_.insert(name);
}

void BoundedFileCache::Release(const std::string& name) {
  std::lock_guard lock(mutex_);
  writing_.erase(name);
}

void BoundedFileCache::Added(const std::string& name, std::uint64_t size) {
  std::lock_guard lock(mutex_);
  writing_.erase(name);
  forgotten_.erase(name);
  early_used_.erase(name);
  PutLocked(name, size, StampLocked());
  EvictLocked();
  ScheduleLocked(true);
}

void BoundedFileCache::Used(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = table_.entries.find(name);
  if (it != table_.entries.end()) {
    PutLocked(name, it->second.size, StampLocked());
    ScheduleLocked();
  } else if (!loaded_) {
    early_used_[name] = StampLocked();
  }
}

void BoundedFileCache::Forget(const std::string& name) {
  std::lock_guard lock(mutex_);
  DropLocked(name);
  early_used_.erase(name);
  if (!loaded_) forgotten_.insert(name);
  doomed_.push_back(name);
  ScheduleLocked();
}

void BoundedFileCache::Clear() {
  std::lock_guard lock(mutex_);
  for (const auto& [name, entry] : table_.entries) {
    doomed_.push_back(name);
    dirty_.insert(name);
  }
  table_ = Table{};
  early_used_.clear();
  forgotten_.clear();
  if (!loaded_) clear_pending_ = true;
  ScheduleLocked();
}

bool BoundedFileCache::Holds(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return table_.entries.contains(name);
}

std::uint64_t BoundedFileCache::bytes_held() const {
  std::lock_guard lock(mutex_);
  return table_.held;
}

std::size_t BoundedFileCache::files_held() const {
  std::lock_guard lock(mutex_);
  return table_.entries.size();
}

BoundedFileCache::StartUpkeep BoundedFileCache::start_upkeep() const {
  std::lock_guard lock(mutex_);
  return upkeep_;
}

void BoundedFileCache::ForwardLog(Log& log) {
  std::vector<LogLine> notes;
  {
    std::lock_guard lock(mutex_);
    notes.swap(notes_);
  }
  for (const LogLine& note : notes) {
    if (note.level == LogLevel::Error) {
      log.WriteError(note.text);
    } else {
      log.Write(note.text);
    }
  }
}

void BoundedFileCache::RemoveFile(const std::string& name) {
  // Checked and removed under the lock: a name reserved or added meanwhile stays.
  std::lock_guard lock(mutex_);
  if (!RemovableLocked(name)) return;
  std::error_code ignored;
  fs::remove(PathOf(name), ignored);
}

void BoundedFileCache::Load() {
  const auto started = std::chrono::steady_clock::now();
  const std::string index_path = IndexPathOf(directory_);
  struct stat info {};
  // A new or fresh index knows no file: what the folder holds is kept (an earlier version's
  // files, or the files of a damaged or emptied index), in the order it was written.
  bool adopt = false;
  std::vector<Row> rows;
  {
    Log worker_log;
    worker_log.set_echo(LogEcho::None);
    // A file in the folder's place would fail every write of every run: it is set aside once.
    if (::lstat(directory_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
      SetAside(directory_, "not a folder", worker_log);
    std::string set_aside;
    Result<std::unique_ptr<Index>> opened = OpenOrStartFresh<std::unique_ptr<Index>>(
        index_path, worker_log, [&] { return Index::Open(index_path); }, kSqliteSidecars,
        &set_aside);
    if (!set_aside.empty()) adopt = true;
    if (opened.ok()) {
      index_ = std::move(*opened);
      if (index_->fresh) adopt = true;
      Result<std::vector<Row>> read = index_->All();
      if (read.ok()) {
        rows = std::move(*read);
      } else {
        worker_log.WriteError(read.error().message + "; the order of use starts afresh");
        adopt = true;
      }
    } else {
      worker_log.WriteError(opened.error().message + "; the order of use is not kept");
      adopt = true;
    }
    std::lock_guard lock(mutex_);
    for (const LogLine& line : worker_log.lines()) NoteLocked(line.level, line.text);
  }

  std::map<std::string, Found> found;
  std::error_code ec;
  for (const fs::directory_entry& file : fs::directory_iterator(directory_, ec)) {
    const std::string path = file.path().string();
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found[file.path().filename().string()] = {static_cast<std::uint64_t>(info.st_size),
                                              ModifiedMicroseconds(info)};
  }

  // What the disk holds, made without the lock; the UI thread's calls meanwhile go to table_.
  Table loaded;
  std::vector<std::string> changed;  // rows to write again or delete
  std::vector<std::string> orphans;
  std::size_t dropped = 0;
  std::unordered_set<std::string> indexed;
  for (const Row& row : rows) {
    indexed.insert(row.name);
    auto file = found.find(row.name);
    if (file == found.end()) {
      changed.push_back(row.name);
      ++dropped;
      continue;
    }
    loaded.Put(row.name, file->second.size, row.used);
    if (file->second.size != row.size) changed.push_back(row.name);
  }
  const std::int64_t stale = MicrosecondsOf(std::chrono::system_clock::now() - kStaleTemporary);
  for (const auto& [name, file] : found) {
    if (indexed.contains(name)) continue;
    // A temporary of a write (".NAME.XXXXXX") is the writer's until it is old.
    const bool temporary = name.starts_with('.');
    if (temporary ? file.modified < stale : !adopt) {
      orphans.push_back(name);
    } else if (!temporary) {
      loaded.Put(name, file.size, file.modified);
      changed.push_back(name);
    }
  }
  // Then this run's hits, forgettings and writes go over it, and it takes table_'s place. Most
  // of them are taken over first and applied outside the lock; what came meanwhile, under it.
  std::unordered_map<std::string, std::int64_t> early;
  std::unordered_set<std::string> gone;
  bool cleared = false;
  {
    std::lock_guard lock(mutex_);
    early.swap(early_used_);
    gone.swap(forgotten_);
    cleared = std::exchange(clear_pending_, false);
  }
  const auto apply = [&](const auto& hits, const auto& forgotten) {
    for (const std::string& name : forgotten) {
      loaded.Drop(name);
      changed.push_back(name);
    }
    for (const auto& [name, used] : hits) {
      if (auto it = loaded.entries.find(name); it != loaded.entries.end()) {
        loaded.Put(name, it->second.size, std::max(used, it->second.used));
        changed.push_back(name);
      }
    }
  };
  // A Clear before the upkeep was done drops what the disk holds too.
  const auto clear = [&] {
    for (const auto& [name, entry] : loaded.entries) {
      orphans.push_back(name);
      changed.push_back(name);
    }
    loaded = Table{};
  };
  if (cleared) clear();
  apply(early, gone);
  {
    std::lock_guard lock(mutex_);
    if (clear_pending_) clear();
    clear_pending_ = false;
    apply(early_used_, forgotten_);
    for (const auto& [name, entry] : table_.entries) loaded.Put(name, entry.size, entry.used);
    early_used_.clear();
    forgotten_.clear();
    std::swap(table_, loaded);
    upkeep_.entries_dropped = dropped;
    loaded_ = true;
    EvictLocked();
  }
  for (const std::string& name : orphans) RemoveFile(name);
  Flush(std::move(changed));
  std::lock_guard lock(mutex_);
  upkeep_.orphans_removed = orphans.size();
  upkeep_.files = table_.entries.size();
  upkeep_.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  upkeep_.done = true;
}

void BoundedFileCache::Flush(std::vector<std::string> names) {
  // Rows are gathered a slice at a time, so the lock is never held for long.
  constexpr std::size_t kSlice = 256;
  std::vector<std::string> doomed;
  {
    std::lock_guard lock(mutex_);
    flush_posted_ = false;
    doomed.swap(doomed_);
    names.insert(names.end(), dirty_.begin(), dirty_.end());
    dirty_.clear();
  }
  for (const std::string& name : doomed) RemoveFile(name);
  if (!index_ || names.empty()) return;
  std::vector<Row> rows;
  std::vector<std::string> gone;
  for (std::size_t first = 0; first < names.size(); first += kSlice) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = first; i < std::min(names.size(), first + kSlice); ++i) {
      if (auto it = table_.entries.find(names[i]); it != table_.entries.end()) {
        rows.push_back({names[i], it->second.size, it->second.used});
      } else {
        gone.push_back(names[i]);
      }
    }
  }
  if (Status written = index_->Write(rows, gone); !written) {
    std::lock_guard lock(mutex_);
    NoteLocked(LogLevel::Error, written.error().message + " (" + IndexPathOf(directory_) + ")");
  }
}

}  // namespace platform
