#pragma once

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace render {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Opens the font once per pixel size and style and keeps it for the run.
class FontCache {
 public:
  explicit FontCache(std::string path = kDefaultFontPath) : path_(std::move(path)) {}
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Null when the font file cannot be opened; the reason is then in last_error().
  TTF_Font* Get(int pixel_size, bool bold);
  const std::string& last_error() const { return last_error_; }

 private:
  std::string path_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::string last_error_;
};

}  // namespace render
