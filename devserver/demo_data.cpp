/*
 * Fills a database with demo data once, in a single transaction, and reads back the seed that
 * marks it as filled.
 */
#include "devserver/demo_data.hpp"

#include <charconv>
#include <string>

#include "devserver/demo_builder.hpp"

namespace devserver {

// A missing row, text that is not an unsigned number, a value beyond 64 bits or trailing
// characters, as in "42x", all give nullopt, which SeedDemoData takes as not yet filled.
std::optional<uint64_t> StoredSeed(Database& db) {
  Statement q = db.Prepare("SELECT value FROM meta WHERE key = 'seed'");
  if (!q.Step()) return std::nullopt;
  const std::string text = q.Text(0);
  uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

Status SeedDemoData(Database& db, uint64_t seed, int picture_threads) {
  if (StoredSeed(db)) return Status::Ok();
  if (Status s = db.Exec("BEGIN IMMEDIATE"); !s.ok()) return s;
  auto fail = [&](Status s) {
    db.Exec("ROLLBACK");
    return s;
  };
  demo::DemoBuilder builder(db, seed);
  if (Status s = builder.BuildCatalogue(); !s.ok()) return fail(s);
  if (Status s = builder.BuildContent(); !s.ok()) return fail(s);
  if (Status s = StorePictures(db, builder.pictures(), picture_threads); !s.ok()) return fail(s);
  // Written last and inside the transaction, so a stored seed means the rows and pictures before
  // it were stored too.
  Statement mark = db.Prepare("INSERT INTO meta (key, value) VALUES ('seed', ?)");
  mark.Bind(std::to_string(seed));
  if (Status s = mark.Run(); !s.ok()) return fail(s);
  return db.Exec("COMMIT");
}

}  // namespace devserver
