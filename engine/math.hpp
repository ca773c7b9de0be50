#pragma once
// Small value types shared by the scene, the widgets and the shell.

#include <algorithm>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Axis-aligned rectangle; y grows upwards (UI space) unless a function says otherwise.
struct Rect {
  float x = 0;  // left
  float y = 0;  // bottom
  float width = 0;
  float height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
  float right() const { return x + width; }
  float top() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < top(); }
  Rect Intersect(const Rect& o) const {
    float l = std::max(x, o.x), b = std::max(y, o.y);
    float r = std::min(right(), o.right()), t = std::min(top(), o.top());
    return {l, b, std::max(0.f, r - l), std::max(0.f, t - b)};
  }
};

// Colour with components in 0..1, as tints are multiplied.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
