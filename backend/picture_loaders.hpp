#pragma once
// The picture loaders: tasks that fetch a picture from the address a reply gave and put it into
// a raw-image widget. The caller starts the task on its own component, so a load stops for good
// when that component's object is hidden or destroyed.
//
//   StartTask(SingletonManager::singleton->RS->setImage(place.url_photo, banner));

#include <string>

#include "backend/picture_cache.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/task.hpp"

namespace engine {
class RawImage;
class Texture;
}  // namespace engine

namespace backend {

// The map detail picture is shown this tall, in layout units, keeping its aspect ratio.
inline constexpr float kMapPictureHeight = 1336;
// A picture download that has not ended by then fails as a network error.
inline constexpr double kPictureTimeoutSeconds = 30;
// How long a picture the server sent with validators is used before it is asked for again, when
// the server does not say.
inline constexpr std::int64_t kPictureFreshSeconds = 24 * 3600;

// What a load keeps of the backend client. A caching load ends quietly once `client` is gone,
// since `images` goes with it.
struct PictureClient {
  engine::Ref<engine::Component> client;
  PictureMap* images = nullptr;
  PictureServices services;
};

enum class PictureFit {
  kAsLaidOut,  // the widget keeps its size
  kMapHeight,  // the widget takes kMapPictureHeight and the picture's aspect ratio
};

enum class PictureTint {
  kLoadingState,  // black while loading (and for good when the picture cannot be had), then white
  kNone,          // the widget keeps its colour
};

// The caching load: memory, then the disk cache, then a download that is kept in memory and
// saved to disk. kMapHeight also writes the map loader's trace lines.
engine::Task LoadCachedPicture(PictureClient client, std::string url,
                               engine::Ref<engine::RawImage> rawImg,
                               PictureFit fit = PictureFit::kAsLaidOut,
                               PictureTint tint = PictureTint::kLoadingState);

// A plain download into the widget: no tint, no memory, no disk. On failure the widget keeps
// what it showed.
engine::Task LoadUncachedPicture(PictureServices services, std::string url,
                                 engine::Ref<engine::RawImage> rawImg);

// Resizes the widget's rectangle, keeping its anchors, to kMapPictureHeight high and as wide as
// the texture's aspect ratio asks.
void FitToMapHeight(engine::RawImage& rawImg, const engine::Texture& texture);

}  // namespace backend
