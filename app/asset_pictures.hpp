#pragma once

#include <string>

#include "engine/world.hpp"

namespace app {

// Reads the pictures that layouts name ("ui/button.png") from the assets directory. A path that
// is absolute or climbs out of the directory is refused.
engine::PictureLoader MakeAssetPictureLoader(std::string assets_dir);

}  // namespace app
