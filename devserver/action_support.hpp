#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/json_writer.hpp"
#include "devserver/protocol.hpp"

// Checks and readings that several handlers share.
namespace devserver {

// A field that must be a whole number; the failure reply when it is not.
struct NumberField {
  int value = 0;
  std::string failure;  // empty when the field is a number
};
NumberField NumberOf(const ActionRequest& req, std::string_view name);

// The destination named by "CITY" (its backend spelling); "CITYID" must be a whole number but
// does not choose: the app sends -1 for every destination.
struct CityField {
  int id = 0;
  std::string failure;
};
CityField CityOf(ActionContext& ctx, const ActionRequest& req);

bool UserExists(Database& db, int user_id);
std::string UnknownUser(const ActionRequest& req);

// The place members a request sends, by the reading rows the app applies to it.
enum class PlaceMembers {
  kCatalogue,   // everything except "CATEGORYID"
  kNoMapsLink,  // also without "MAPS_URL" (recommended places, favourites)
  kSearch,      // everything
};

// The columns WritePlace reads, for "SELECT <kPlaceColumns> FROM places p ...".
extern const char* const kPlaceColumns;
void WritePlace(JsonWriter& json, const Statement& row, PlaceMembers members,
                const ActionContext& ctx, const ActionRequest& req);

// Writes {"STATUS":0,"<key>":[...]} from the rows of `query`, `row` writing each row's element
// (or none); a database failure replaces the whole reply.
std::string ListReply(Statement& query, std::string_view key,
                      const std::function<void(JsonWriter&, const Statement&)>& row);

// Writes {"STATUS":0,"LUGARES":[...]} from the rows of `query`.
std::string PlacesReply(Statement& query, PlaceMembers members, const ActionContext& ctx,
                        const ActionRequest& req);

std::string DatabaseFailure(const std::string& why);

}  // namespace devserver
