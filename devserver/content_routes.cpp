#include <httplib.h>

#include <filesystem>

#include "devserver/demo_video.hpp"
#include "devserver/geocoder.hpp"
#include "devserver/map_tiles.hpp"
#include "devserver/numbers.hpp"
#include "devserver/passwords.hpp"
#include "devserver/pictures.hpp"
#include "devserver/protocol.hpp"
#include "devserver/query_fields.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

// Applies the fault set for `target`, if any; true when the reply has been spoiled.
bool Spoiled(ServerState& state, const std::string& target, const httplib::Request& req,
             httplib::Response& res, LoggedRequest& entry) {
  std::optional<Fault> fault = state.faults.Take(target);
  if (!fault) return false;
  // A delay only postpones the reply: false tells the caller to go on and build the normal one.
  if (fault->kind == FaultKind::kDelay) {
    state.Sleep(fault->delay_ms);
    return false;
  }
  // The entry is moved away here, so a caller that gets true must return without using it again.
  ApplyFaultAndLog(*fault, req, res, state.log, std::move(entry));
  return true;
}

namespace {

// The fault set for `target` that spoils the reply; a delay is waited out here and leaves none.
std::optional<Fault> TakeSpoiling(ServerState& state, const char* target) {
  std::optional<Fault> fault = state.faults.Take(target);
  if (fault && fault->kind == FaultKind::kDelay) {
    state.Sleep(fault->delay_ms);
    fault.reset();
  }
  return fault;
}

// True when every range asked for starts inside a body of `size` bytes.
bool RangesFit(const httplib::Request& req, size_t size) {
  for (const auto& [first, last] : req.ranges) {
    if (first >= 0 && static_cast<size_t>(first) >= size) return false;
    if (first >= 0 && last >= 0 && last < first) return false;
    if (first < 0 && last <= 0) return false;  // a suffix of no bytes
  }
  return true;
}

// The HTTP library states a last byte past the end in Content-Range as it was asked, although it
// sends only up to the end; a player that trusts the header would wait for bytes that never come.
// The request is the library's own non-const object, lent to the handler as const.
void ClampRanges(const httplib::Request& req, size_t size) {
  for (auto& range : const_cast<httplib::Ranges&>(req.ranges))
    if (range.second >= 0 && static_cast<size_t>(range.second) >= size)
      range.second = static_cast<ssize_t>(size) - 1;
}

void ServePicture(ServerState& state, const httplib::Request& req, httplib::Response& res) {
  LoggedRequest entry{"GET", req.path, {}, 0};
  if (Spoiled(state, "PICTURES", req, res, entry)) return;
  const std::string name = req.matches[1];
  std::optional<StoredPicture> picture;
  // A name that fails the check never reaches the database and gets the same 404 as a picture that
  // is not stored. The lock covers only the load; the reply is built after its release.
  if (IsPictureName(name)) {
    auto lock = state.db->Lock();
    picture = LoadPicture(*state.db, name);
  }
  if (picture) {
    res.status = 200;
    res.set_content(picture->bytes, picture->mime);
  } else {
    res.status = 404;
    res.set_content(FailureReply("no picture named " + name), "application/json");
  }
  entry.http_status = res.status;
  state.log.Add(std::move(entry));
}

// Where a clip is encoded before it is stored: beside the database file, or the system's
// temporary folder for a database in memory.
std::string ScratchFolder(const Settings& settings) {
  if (settings.db_path.empty() || settings.db_path == ":memory:")
    return std::filesystem::temp_directory_path().string();
  const std::filesystem::path folder = std::filesystem::path(settings.db_path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// A demo video. Byte ranges are answered with 206 by the HTTP library; a range that starts past
// the end gets 416 with the size, as a player that asks beyond it needs to know.
void ServeVideo(ServerState& state, const httplib::Request& req, httplib::Response& res) {
  LoggedRequest entry{"GET", req.path, {}, 0};
  std::optional<Fault> fault = TakeSpoiling(state, "VIDEOS");
  const std::string name = req.matches[1];
  Result<std::string> clip = LoadOrMakeVideo(*state.db, name, ScratchFolder(state.settings));
  if (fault && clip.ok() && fault->kind == FaultKind::kTruncatedBody) {
    SendHalf(res, std::move(clip.value()), "video/mp4");
  } else if (fault && clip.ok() && fault->kind == FaultKind::kMalformedJson) {
    // A complete reply whose bytes are no video.
    res.status = 200;
    res.set_content(std::string(clip->size() / 2, 'x'), "video/mp4");
  } else if (fault) {
    ApplyFault(*fault, req, res);
  } else if (!clip.ok()) {
    res.status = IsVideoName(name, kDemoVideos) ? 500 : 404;
    res.set_content(FailureReply(clip.error()), "application/json");
  } else if (!RangesFit(req, clip->size())) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(clip->size()));
  } else {
    ClampRanges(req, clip->size());
    res.set_header("Accept-Ranges", "bytes");
    res.set_content(std::move(clip.value()), "video/mp4");
  }
  entry.http_status = res.status == -1 ? (req.ranges.empty() ? 200 : 206) : res.status;
  state.log.Add(std::move(entry));
}

// A generated map tile. Of the faults set for "TILES", a truncated reply announces the whole
// tile and sends half of it, and a malformed one is a complete reply of half a tile.
void ServeTile(ServerState& state, const httplib::Request& req, httplib::Response& res) {
  LoggedRequest entry{"GET", req.path, {}, 0};
  std::optional<Fault> fault = TakeSpoiling(state, "TILES");
  const auto number = [&](int i) { return ParseWholeNumber(req.matches[i].str()); };
  const std::optional<int> z = number(1), x = number(2), y = number(3);
  Result<std::string> tile = Result<std::string>::Fail("not a tile address");
  if (z && x && y && *z <= kMaxTileZoom)
    tile = RenderMapTile(*z, *x, *y, state.tile_seed, state.tile_destinations,
                         state.settings.debug_tiles);
  if (fault && tile.ok() && fault->kind == FaultKind::kTruncatedBody) {
    SendHalf(res, std::move(tile.value()), "image/png");
  } else if (fault && tile.ok() && fault->kind == FaultKind::kMalformedJson) {
    res.status = 200;
    res.set_content(tile.value().substr(0, tile.value().size() / 2), "image/png");
  } else if (fault) {
    ApplyFault(*fault, req, res);
  } else if (tile.ok()) {
    res.status = 200;
    res.set_content(tile.value(), "image/png");
  } else {
    res.status = 404;
    res.set_content(FailureReply(tile.error()), "application/json");
  }
  entry.http_status = res.status;
  state.log.Add(std::move(entry));
}

void Geocode(ServerState& state, const httplib::Request& req, httplib::Response& res) {
  // The fields are parsed once, for the lookups below as well as for the log, so the entry may be
  // moved only after the last FindField.
  LoggedRequest entry{"GET", req.path, QueryFields(req.target), 0};
  if (Spoiled(state, "GEOCODE", req, res, entry)) return;
  const GeocodeReply reply =
      ReverseGeocode(*state.db, state.settings.geocoding_key, FindField(entry.fields, "latlng"),
                     FindField(entry.fields, "key"));
  res.status = reply.http_status;
  res.set_content(reply.body, "application/json; charset=UTF-8");
  entry.http_status = reply.http_status;
  state.log.Add(std::move(entry));
}

// The link of a password-change mail: the new password takes effect now.
void ConfirmPasswordChange(ServerState& state, const httplib::Request& req,
                           httplib::Response& res) {
  const auto token = FindField(QueryFields(req.target), "token");
  bool changed = false;
  if (token && !token->empty()) {
    // One lock spans the lookup, the update and the delete, so two requests with the same link
    // cannot both find the row.
    auto lock = state.db->Lock();
    Statement q =
        state.db->Prepare("SELECT user_id, new_hash FROM password_changes WHERE token_hash = ?");
    q.Bind(TokenDigest(*token));
    if (q.Step()) {
      const int64_t user = q.Int(0);
      Statement update = state.db->Prepare("UPDATE users SET password_hash = ? WHERE id = ?");
      update.Bind(q.Text(1), user);
      // Deleting by user rather than by token also ends the user's other pending links. Opening
      // the used link again finds no row and gives 404.
      Statement forget = state.db->Prepare("DELETE FROM password_changes WHERE user_id = ?");
      forget.Bind(user);
      changed = update.Run().ok() && forget.Run().ok();
    }
  }
  res.status = changed ? 200 : 404;
  res.set_content(changed
                      ? "<html><body><p>Contraseña cambiada. Password changed.</p></body></html>"
                      : "<html><body><p>Enlace no válido. Invalid link.</p></body></html>",
                  "text/html; charset=utf-8");
}

}  // namespace

void InstallContentRoutes(httplib::Server& http, ServerState& state) {
  http.Get("/pictures/([^/]+)", [&state](const httplib::Request& req, httplib::Response& res) {
    ServePicture(state, req, res);
  });
  http.Get(R"(/videos/([^/]+))", [&state](const httplib::Request& req, httplib::Response& res) {
    ServeVideo(state, req, res);
  });
  http.Get(R"(/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png)",
           [&state](const httplib::Request& req, httplib::Response& res) {
             ServeTile(state, req, res);
           });
  http.Get("/maps/api/geocode/json", [&state](const httplib::Request& req, httplib::Response& res) {
    Geocode(state, req, res);
  });
  http.Get("/account/confirm", [&state](const httplib::Request& req, httplib::Response& res) {
    ConfirmPasswordChange(state, req, res);
  });
}

}  // namespace devserver
