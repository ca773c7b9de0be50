#pragma once

#include "devserver/database.hpp"

namespace devserver {

// Creates every table that does not exist yet; safe to run on each start.
Status CreateSchema(Database& db);

}  // namespace devserver
