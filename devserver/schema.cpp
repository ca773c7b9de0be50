/*
 * Lays out the tables that the rest of the server reads and writes, as one SQL script run on the
 * opened database. Server start runs it under the database lock before the demo data is seeded,
 * since seeding needs the tables to be there. Demo content, generated pictures and videos, and
 * what visitors leave behind (users, favourites, reservations, mail) share the one database. Rows
 * point to one another by integer id, and to pictures by name, with no foreign key on the picture
 * columns, so a misspelt picture name is not caught here.
 */
#include "devserver/schema.hpp"

namespace devserver {

namespace {

// Texts shown to the visitor come in a Spanish and an English column; the "LENGUAGE" field
// of each request picks one. Pictures are referred to by name (see the pictures table).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS destinations (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, locality TEXT NOT NULL,
  lat REAL NOT NULL, lon REAL NOT NULL, radius_km REAL NOT NULL);

CREATE TABLE IF NOT EXISTS categories (
  id INTEGER PRIMARY KEY, destination_id INTEGER NOT NULL REFERENCES destinations(id),
  name_es TEXT NOT NULL, name_en TEXT NOT NULL, picture TEXT NOT NULL,
  priority INTEGER NOT NULL, has_subcategories INTEGER NOT NULL, is_map INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS subcategories (
  id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL REFERENCES categories(id),
  name_es TEXT NOT NULL, name_en TEXT NOT NULL, picture TEXT NOT NULL, priority INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS places (
  id INTEGER PRIMARY KEY, destination_id INTEGER NOT NULL REFERENCES destinations(id),
  category_id INTEGER NOT NULL REFERENCES categories(id),
  subcategory_id INTEGER REFERENCES subcategories(id),
  name TEXT NOT NULL, picture TEXT NOT NULL, menu_picture TEXT, cost INTEGER NOT NULL,
  webpage TEXT NOT NULL, hours_es TEXT NOT NULL, hours_en TEXT NOT NULL,
  phone1 TEXT NOT NULL, phone2 TEXT NOT NULL, dress_es TEXT NOT NULL, dress_en TEXT NOT NULL,
  prices TEXT NOT NULL, address TEXT NOT NULL, description_es TEXT NOT NULL,
  description_en TEXT NOT NULL, recommended INTEGER NOT NULL, promotion INTEGER NOT NULL,
  restaurant INTEGER NOT NULL, can_reserve INTEGER NOT NULL, maps_url TEXT NOT NULL,
  package TEXT NOT NULL, lat TEXT NOT NULL, lon TEXT NOT NULL, tour INTEGER NOT NULL,
  tour_description_es TEXT NOT NULL, tour_description_en TEXT NOT NULL,
  header_es TEXT NOT NULL, header_en TEXT NOT NULL, tours_es TEXT NOT NULL,
  tours_en TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS carousels (
  place_id INTEGER PRIMARY KEY REFERENCES places(id), video TEXT,
  photo1 TEXT, photo2 TEXT, photo3 TEXT, photo4 TEXT, photo5 TEXT);

CREATE TABLE IF NOT EXISTS promos (
  id INTEGER PRIMARY KEY, destination_id INTEGER NOT NULL REFERENCES destinations(id),
  name_es TEXT NOT NULL, name_en TEXT NOT NULL, picture TEXT NOT NULL,
  place_id INTEGER NOT NULL REFERENCES places(id));

CREATE TABLE IF NOT EXISTS banners (
  id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, name TEXT NOT NULL, picture TEXT NOT NULL,
  is_image INTEGER NOT NULL, is_video INTEGER NOT NULL, webpage TEXT NOT NULL,
  place_id INTEGER NOT NULL, photo TEXT);

CREATE TABLE IF NOT EXISTS tourist_categories (
  id INTEGER PRIMARY KEY, name_es TEXT NOT NULL, name_en TEXT NOT NULL,
  priority INTEGER NOT NULL, picture TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS tourist_entries (
  id INTEGER PRIMARY KEY, destination_id INTEGER NOT NULL REFERENCES destinations(id),
  category_id INTEGER NOT NULL REFERENCES tourist_categories(id), name TEXT NOT NULL,
  picture TEXT NOT NULL, webpage TEXT NOT NULL, maps_url TEXT NOT NULL, phone TEXT NOT NULL,
  address TEXT NOT NULL, header_es TEXT NOT NULL, header_en TEXT NOT NULL,
  description_es TEXT NOT NULL, description_en TEXT NOT NULL, lat TEXT NOT NULL,
  lon TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS maps (
  id INTEGER PRIMARY KEY, destination_id INTEGER NOT NULL REFERENCES destinations(id),
  name_es TEXT NOT NULL, name_en TEXT NOT NULL, map_picture TEXT NOT NULL,
  thumb_picture TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS pictures (
  name TEXT PRIMARY KEY, mime TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL,
  bytes BLOB NOT NULL);

-- The demo videos, encoded at their first request.
CREATE TABLE IF NOT EXISTS videos (name TEXT PRIMARY KEY, bytes BLOB NOT NULL);

CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY, mail TEXT UNIQUE COLLATE NOCASE, password_hash TEXT,
  name TEXT, lastname TEXT, phone TEXT, device_id TEXT UNIQUE, age INTEGER, nation TEXT,
  gender TEXT, facebook_id TEXT UNIQUE);

CREATE TABLE IF NOT EXISTS favourites (
  user_id INTEGER NOT NULL REFERENCES users(id), place_id INTEGER NOT NULL REFERENCES places(id),
  UNIQUE (user_id, place_id));

CREATE TABLE IF NOT EXISTS reservations (
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),
  place_id INTEGER NOT NULL REFERENCES places(id), name TEXT NOT NULL, lastname TEXT NOT NULL,
  phone TEXT NOT NULL, people INTEGER NOT NULL, date TEXT NOT NULL, hour TEXT NOT NULL,
  language TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS password_changes (
  token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),
  new_hash TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY, recipient TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL);
)sql";

}  // namespace

// Each statement skips a table that already exists, whatever its columns are, so editing a column
// in the script changes new databases only; an existing file keeps its old layout. The unique
// columns of users may be null, and SQLite counts nulls as distinct: many users can lack a mail,
// device or Facebook id, while two equal values clash. Mail compares without regard to ASCII case,
// so "ANA" and "ana" are the same. In favourites the pair is unique: user 3 may hold places 7 and
// 8, but a second row (3, 7) breaks the constraint.
Status CreateSchema(Database& db) {
  // The script goes to the database in a single call, and its Status is returned unchanged;
  // OpenDatabase puts "schema: " before the error and gives up before seeding. When a damaged file
  // has been set aside, Start opens the database again and this runs a second time, building the
  // tables anew in the fresh one.
  return db.Exec(kSchema);
}

}  // namespace devserver
