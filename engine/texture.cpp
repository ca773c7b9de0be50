/*
 * Stores pixels as four bytes each and counts changes; Assign and SetPixel keep the buffer at
 * width * height * 4 bytes and raise the generation only when they write.
 */
#include "engine/texture.hpp"

namespace engine {

// Negative sizes become 0. The buffer is sized from the members, which are declared before it and
// so already clamped.
Texture::Texture(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 255) {}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
  return std::make_shared<Texture>(width, height);
}

bool Texture::Assign(int width, int height, platform::PixelBytes rgba) {
  // Signs are tested before the cast, which would turn a negative size into a huge one. On failure
  // the old picture stays.
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++generation_;
  return true;
}

void Texture::SetPixel(int x, int y, std::uint32_t rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In a texture 4 wide, x 1, y 2 is pixel 9, byte 36; 0x11223344 is stored as 11, 22, 33, 44.
  std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = static_cast<std::uint8_t>(rgba >> 24);
  pixels_[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
  pixels_[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
  pixels_[i + 3] = static_cast<std::uint8_t>(rgba);
  ++generation_;
}

std::uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return (std::uint32_t{pixels_[i]} << 24) | (std::uint32_t{pixels_[i + 1]} << 16) |
         (std::uint32_t{pixels_[i + 2]} << 8) | pixels_[i + 3];
}

PixelRect Sprite::Area() const {
  if (rect.width > 0 && rect.height > 0) return rect;
  if (!texture) return {};
  return {0, 0, texture->width(), texture->height()};
}

}  // namespace engine
