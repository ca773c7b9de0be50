#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math.hpp"
#include "engine/texture.hpp"
#include "platform/render/fonts.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// A rectangle in frame pixels, y growing downwards.
struct Box {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  int pixel_size = 14;
  bool bold = false;
  engine::Color color = engine::Color::Black();
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;
  float line_spacing = 1.0f;
};

// Drawing primitives over an SDL renderer: rectangles, tinted pictures and text, all inside a
// stack of clip rectangles. Uploaded pictures and rendered text lines are kept between frames.
class Painter {
 public:
  Painter(SDL_Renderer* renderer, FontCache& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void BeginFrame(engine::Color background);
  // Drops what was not used during the frame.
  void EndFrame();

  // Later drawing stays inside `box` and every box pushed before it.
  void PushClip(const Box& box);
  void PopClip();
  // True when nothing could show: the current clip is empty.
  bool Clipped() const;

  void FillRect(const Box& box, engine::Color color);
  // Draws `area` of the texture stretched over `box`, multiplied by `tint`.
  void DrawTexture(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
                   const Box& box, engine::Color tint);
  // A fan of triangles around fan[0], in unit coordinates of `box` (0..1, y down), showing the
  // same part of `area` as the full picture would (or plain `tint` without a texture).
  void DrawFan(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
               const Box& box, engine::Color tint, const std::vector<engine::Vec2>& fan);
  // Returns where the last line ends (for a caret); the box's top-left for empty text.
  engine::Vec2 DrawText(const std::string& text, const Box& box, const TextStyle& style);
  // Height of one line of text at that size.
  int LineHeight(int pixel_size, bool bold);

 private:
  struct Uploaded {
    std::weak_ptr<engine::Texture> source;
    std::uint64_t generation = 0;
    SDL_Texture* texture = nullptr;
    bool used = false;
  };
  struct Line {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool used = false;
  };
  SDL_Texture* Upload(const std::shared_ptr<engine::Texture>& texture);
  Line* RenderLine(const std::string& text, int pixel_size, bool bold);
  void ApplyClip();

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::vector<Box> clips_;
  std::map<const engine::Texture*, Uploaded> uploads_;
  std::map<std::tuple<std::string, int, bool>, Line> lines_;
};

}  // namespace render
