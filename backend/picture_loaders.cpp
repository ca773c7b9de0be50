/*
 * Loads pictures into widgets as coroutines, trying memory, then disk, then the network. A disk
 * picture is shown at once and, when its validators have expired, the server is asked about it
 * while it stays on screen. A fresh download is shown first, then kept in memory, then saved, so a
 * failed save costs only the copy on disk. The RequestSystem methods gather the platform's
 * services and choose the variant; after each wait the cached loader must check that the client
 * still exists before it touches the client's picture map.
 */
#include "backend/picture_loaders.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "platform/device.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"

namespace backend {

namespace {

platform::HttpOptions PictureDownload() {
  platform::HttpOptions options;
  // Multiplied before the cast, so a fraction of a second survives: 2.5 would become 2500
  // milliseconds, not 2000.
  options.timeout =
      std::chrono::milliseconds(static_cast<long long>(kPictureTimeoutSeconds * 1000));
  options.body_cap = platform::kPictureCap;
  return options;
}

// Accepts an empty widget reference, so callers need not test it again after a wait. The picture
// must not be null: the map fit reads its size through the pointer.
void Show(const engine::Ref<engine::RawImage>& rawImg, const core::Picture& picture, PictureFit fit,
          PictureTint tint) {
  if (!rawImg) return;
  // Undoes the black set at the start of a tinted load; left black, the widget's color would hide
  // the new texture.
  if (tint == PictureTint::kLoadingState) rawImg->color = engine::Color::White();
  rawImg->texture = picture;
  if (fit == PictureFit::kMapHeight) FitToMapHeight(*rawImg, *picture);
}

// A phone without network cannot download; the widget keeps what it shows.
bool NoNetwork(const PictureServices& services, const std::string& url) {
  if (!services.device || services.device->reachability != platform::Reachability::NotReachable)
    return false;
  services.log->WriteError(url + " not downloaded: no network");
  return true;
}

// The downloaded picture, or null after logging why there is none.
core::Picture Downloaded(const platform::HttpExchange& exchange, platform::Log& log) {
  // Two separate checks are needed: a transfer can succeed and still carry something that doesn't
  // decode, such as an error page in HTML.
  if (exchange.outcome() != platform::HttpOutcome::Success) {
    log.WriteError(exchange.body_over_cap() ? exchange.url() + ": " + exchange.error()
                                            : exchange.error());
    return nullptr;
  }
  auto picture = TextureFromBytes(exchange.bytes());
  if (!picture.ok()) {
    log.WriteError(exchange.url() + " is not a picture: " + picture.error().message);
    return nullptr;
  }
  return std::move(picture.value());
}

// A picture that cannot be saved is still shown and kept in memory; the log says why.
void Save(const PictureServices& services, const engine::Texture& texture, std::string_view key,
          const platform::CacheValidators& validators) {
  if (!services.files) return;  // memory only
  if (auto saved = SaveImg(services, texture, key, validators); !saved.ok()) {
    services.log->WriteError("picture " + std::string(key) +
                             " not saved: " + saved.error().message);
  }
}

// The client's part in a load; none before the platform was handed over.
std::optional<PictureClient> ClientOf(RequestSystem& rs) {
  if (!rs.platform) {
    rs.world().Log("RequestSystem: no platform was handed over; pictures stay unloaded");
    return std::nullopt;
  }
  core::Platform& p = *rs.platform;
  return PictureClient{&rs, &rs.images,
                       PictureServices{&p.http, &p.preferences, p.files, &p.device.random, &p.log,
                                       &p.device, rs.picture_files.get()}};
}

}  // namespace

// Address, widget and client are taken by value because the coroutine goes on after its caller has
// returned; reference parameters could dangle by the time a wait ends.
engine::Task LoadCachedPicture(PictureClient client, std::string url,
                               engine::Ref<engine::RawImage> rawImg, PictureFit fit,
                               PictureTint tint) {
  const bool map = fit == PictureFit::kMapHeight;
  const bool tinted = tint == PictureTint::kLoadingState;
  platform::Log& log = *client.services.log;
  // The map loads leave a trace in the log. One served through its entry writes a2, a1, a3, a5;
  // one with neither an entry nor a picture in memory writes a2, a1, a4.
  if (map) log.Write("a2");
  if (!rawImg) co_return;
  // Set before the address is tested, so a tinted widget with an empty address stays black, as
  // does one whose download fails.
  if (tinted) rawImg->color = engine::Color::Black();
  if (url.empty()) co_return;
  if (map) log.Write("a1");

  const std::string key = CacheKey(url);
  const CacheLookup found = FindCached(*client.images, client.services, key);
  if (map) log.Write(found.has_entry ? "a3" : "a4");
  if (found.source != CacheSource::kNone) {
    if (map && found.has_entry) log.Write("a5");
    Show(rawImg, found.picture, fit, tint);
    const bool offline = client.services.device && client.services.device->reachability ==
                                                       platform::Reachability::NotReachable;
    // Only an expired disk hit goes on to the server. A picture already in memory is used as it is
    // for the rest of the run, and offline the stored copy is good enough.
    if (found.source != CacheSource::kDisk || offline ||
        !found.validators.expired(platform::WallSeconds()))
      co_return;
    // Shown from disk while the server is asked whether it is still good.
    platform::HttpOptions again = PictureDownload();
    // Sends the stored validators along, so an unchanged picture can be answered without its
    // bytes.
    again.Revalidate(found.validators);
    platform::HttpHandle asked = client.services.http->Get(url, again);
    co_await engine::WaitFor(asked);
    // The picture map belongs to the client and may have gone during the wait.
    if (!client.client) co_return;
    // Any failure leaves the disk picture on screen and its entry unchanged, so a later run can
    // ask again.
    if (asked->outcome() != platform::HttpOutcome::Success) {
      log.Write(url + " not asked again: " + asked->error());
      co_return;
    }
    // Worked out before the branch because both outcomes store it: an unchanged picture in its
    // existing entry, a new one beside its new file.
    const platform::CacheValidators fresh =
        asked->validators(platform::WallSeconds(), kPictureFreshSeconds, found.validators);
    if (asked->not_modified()) {
      if (platform::Status kept = RefreshEntry(client.services, key, fresh); !kept.ok())
        log.WriteError("picture cache entry for " + key + ": " + kept.error().message);
      co_return;
    }
    const core::Picture newer = Downloaded(*asked, log);
    // A reply that doesn't decode replaces nothing: widget, memory and entry all keep the earlier
    // picture.
    if (!newer) co_return;
    Show(rawImg, newer, fit, tint);
    (*client.images)[key] = newer;  // the new version for the rest of the run
    Save(client.services, *newer, key, fresh);
    co_return;
  }

  if (NoNetwork(client.services, url)) co_return;
  platform::HttpHandle exchange = client.services.http->Get(url, PictureDownload());
  co_await engine::WaitFor(exchange);
  if (!client.client) co_return;  // the client went, and its memory map with it
  const core::Picture picture = Downloaded(*exchange, log);
  if (!picture) co_return;
  // Shown before the map is consulted, so this widget gets its picture even when another load has
  // already filled the key.
  Show(rawImg, picture, fit, tint);
  // Another load of the same picture may have finished first; its copy stays the one kept.
  if (!client.images->emplace(key, picture).second) co_return;
  // Reached only by the load that entered the key, so several widgets waiting for one address
  // write a single file.
  Save(client.services, *picture, key,
       exchange->validators(platform::WallSeconds(), kPictureFreshSeconds));
}

// Touches no picture map, so it takes only the services and no client. Nothing is remembered: each
// call downloads again.
engine::Task LoadUncachedPicture(PictureServices services, std::string url,
                                 engine::Ref<engine::RawImage> rawImg) {
  if (!rawImg || NoNetwork(services, url)) co_return;
  platform::HttpHandle exchange = services.http->Get(std::move(url), PictureDownload());
  co_await engine::WaitFor(exchange);
  const core::Picture picture = Downloaded(*exchange, *services.log);
  // The widget is tested a second time because it may have gone during the wait. Neither its color
  // nor its size is changed.
  if (picture && rawImg) rawImg->texture = picture;
}

// Sets the height to kMapPictureHeight and scales the width by the same factor, keeping the
// proportions. A texture of 400 by 200 becomes twice as wide as kMapPictureHeight. A height of
// zero would divide by zero, so the widget's size is then left alone.
void FitToMapHeight(engine::RawImage& rawImg, const engine::Texture& texture) {
  if (texture.height() <= 0) return;
  const double width = static_cast<double>(texture.width()) * kMapPictureHeight / texture.height();
  engine::RectTransform& rect = rawImg.rect();
  rect.SetSizeWithCurrentAnchors(engine::Axis::kVertical, kMapPictureHeight);
  rect.SetSizeWithCurrentAnchors(engine::Axis::kHorizontal, static_cast<float>(width));
}

engine::Task RequestSystem::setImage(std::string url, engine::Ref<engine::RawImage> rawImg) {
  std::optional<PictureClient> client = ClientOf(*this);
  // Without a platform the caller gets an empty task and the widget is not touched, not even
  // tinted.
  if (!client) return {};
  return LoadCachedPicture(std::move(*client), std::move(url), std::move(rawImg));
}

engine::Task RequestSystem::setMap(std::string url, engine::Ref<engine::RawImage> rawImg) {
  std::optional<PictureClient> client = ClientOf(*this);
  if (!client) return {};
  return LoadCachedPicture(std::move(*client), std::move(url), std::move(rawImg),
                           PictureFit::kMapHeight);
}

engine::Task RequestSystem::setImage2(std::string url, engine::Ref<engine::RawImage> rawImg) {
  std::optional<PictureClient> client = ClientOf(*this);
  if (!client) return {};
  // With a disk cache the tiles' pictures are kept too, so a later start (with or without
  // network) downloads none it already has; they are never tinted.
  if (client->services.files)
    return LoadCachedPicture(std::move(*client), std::move(url), std::move(rawImg),
                             PictureFit::kAsLaidOut, PictureTint::kNone);
  return LoadUncachedPicture(client->services, std::move(url), std::move(rawImg));
}

// The name is used as the key exactly as given, while the loaders look under CacheKey of an
// address, so a name still holding a "?" would not be found by them. With no validators the entry
// is just the file's path.
void RequestSystem::SaveImg(const engine::Texture& texture, std::string url_name) {
  if (std::optional<PictureClient> client = ClientOf(*this)) {
    Save(client->services, texture, url_name, {});
  }
}

core::Picture RequestSystem::LoadImg(std::string filePath) {
  if (!platform || !platform->files) return nullptr;
  // The qualifier is needed: inside the class the plain name means this member, which hides the
  // free function.
  return backend::LoadImg(*platform->files, filePath);
}

}  // namespace backend
