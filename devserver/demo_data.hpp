#pragma once

#include <cstdint>
#include <optional>

#include "devserver/database.hpp"

namespace devserver {

// Fills an empty database with the demo destinations, catalogue, content and pictures, all
// drawn from `seed`. A database that already holds demo data is left as it is, whatever the
// seed, so a second start reuses it. The caller holds the database lock.
Status SeedDemoData(Database& db, uint64_t seed, int picture_threads);

// The seed the database was filled from, if it was.
std::optional<uint64_t> StoredSeed(Database& db);

}  // namespace devserver
