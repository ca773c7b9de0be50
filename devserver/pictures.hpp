#pragma once

#include <optional>
#include <string>
#include <vector>

#include "devserver/canvas.hpp"
#include "devserver/database.hpp"

namespace devserver {

enum class PictureStyle { kPhoto, kTile, kMap, kMenu, kBanner };

// One generated picture: a flat colour with a drawn label, in the size its screen uses.
// The name's extension (".jpg" or ".png") picks the format.
struct PictureSpec {
  std::string name;
  PictureStyle style = PictureStyle::kPhoto;
  int width = 0;
  int height = 0;
  Rgb colour;
  std::string label;
  std::string caption;  // smaller second line, may be empty
};

Result<std::string> RenderPicture(const PictureSpec& spec);

// Renders every picture (on up to `threads` threads) and stores them in the pictures table.
// The caller holds the database lock and its transaction.
Status StorePictures(Database& db, const std::vector<PictureSpec>& specs, int threads);

struct StoredPicture {
  std::string mime;
  std::string bytes;
};

// A picture by its file name, or nothing when there is none of that name.
std::optional<StoredPicture> LoadPicture(Database& db, const std::string& name);

// True for names of the form the generator uses: letters, digits, "-" and "_", then ".jpg"
// or ".png". Anything else is refused before the database is asked.
bool IsPictureName(const std::string& name);

}  // namespace devserver
