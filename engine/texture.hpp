#pragma once
// Pictures held by the engine: RGBA pixel buffers shared between widgets, and sprites that
// show a texture or part of it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_bytes.hpp"

namespace engine {

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height);  // filled with opaque white
  static std::shared_ptr<Texture> Create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Row-major RGBA, 4 bytes per pixel, top row first.
  const platform::PixelBytes& pixels() const { return pixels_; }
  // Replaces size and pixels at once; `rgba` must hold width*height*4 bytes, else false.
  bool Assign(int width, int height, platform::PixelBytes rgba);
  void SetPixel(int x, int y, std::uint32_t rgba);
  std::uint32_t GetPixel(int x, int y) const;
  // Bumped on every change, so the shell knows when to upload the pixels again.
  std::uint64_t generation() const { return generation_; }

 private:
  int width_ = 0;
  int height_ = 0;
  platform::PixelBytes pixels_;
  std::uint64_t generation_ = 0;
};

// Part of a texture in pixels (top-left origin); an empty rect means the whole texture.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  PixelRect rect;
  std::string path;  // where the layout took it from; empty for sprites made in code

  explicit operator bool() const { return texture != nullptr; }
  bool operator==(const Sprite& o) const { return texture == o.texture && rect == o.rect; }
  // The rect actually shown, the whole texture when `rect` is empty.
  PixelRect Area() const;
};

}  // namespace engine
