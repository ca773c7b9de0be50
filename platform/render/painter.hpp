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
#include "platform/render/text_layout.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// A rectangle in frame pixels, y growing downwards.
struct Box {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  friend bool operator==(const Box&, const Box&) = default;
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
// stack of clip rectangles. A frame's calls are recorded first; EndFrame paints them only when
// they differ from the last painted frame's, so an unchanged scene costs no pixels. Uploaded
// pictures and rendered text lines are kept between frames. A picture drawn at another size is
// filtered: linearly, and averaged over its pixels first when it shrinks to half or less.
class Painter {
 public:
  Painter(SDL_Renderer* renderer, FontCache& fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void BeginFrame(engine::Color background);
  // Paints the frame if it differs from the last one painted (or after Invalidate) and drops
  // what it did not use; true when it painted.
  bool EndFrame();
  // The next frame is painted whatever it holds: the target was cleared or replaced.
  void Invalidate() { last_.clear(); }
  // Paints into another renderer from now on; what was uploaded to the old one is dropped.
  void SetRenderer(SDL_Renderer* renderer);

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
  // One recorded call, with the clip in force; equal commands paint equal pixels.
  struct Command {
    enum class Op : std::uint8_t { kRect, kTexture, kFan, kTextLine };
    Op op = Op::kRect;
    bool clipped = false;
    Box clip;
    Box box;  // for a text line: its top-left corner; w and h unused
    engine::Color color;
    std::shared_ptr<engine::Texture> texture;  // held, so its address names it until compared
    std::uint64_t generation = 0;
    engine::PixelRect area;
    std::vector<engine::Vec2> fan;
    std::string text;
    int pixel_size = 0;
    bool bold = false;
    bool operator==(const Command& o) const;
  };
  struct Uploaded {
    std::weak_ptr<engine::Texture> source;
    std::uint64_t generation = 0;
    SDL_Texture* texture = nullptr;
    bool used = false;
  };
  // A picture's area averaged down to the size it is drawn at.
  struct ShrunkKey {
    const engine::Texture* texture;
    std::uint64_t generation;
    int x, y, w, h, out_w, out_h;
    auto operator<=>(const ShrunkKey&) const = default;
  };
  struct Shrunk {
    std::weak_ptr<engine::Texture> source;
    SDL_Texture* texture = nullptr;
    bool used = false;
  };
  struct Line {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool used = false;
  };
  struct Layout {
    std::vector<TextLine> lines;
    bool made = false;
    bool used = false;
  };
  void Record(Command command);
  void Paint();
  void PaintTexture(const Command& c);
  void PaintFan(const Command& c);
  void PaintTextLine(const Command& c);
  void DropUnused();
  void ReleaseAll();
  SDL_Texture* Upload(const std::shared_ptr<engine::Texture>& texture);
  SDL_Texture* UploadShrunk(const Command& c, int out_w, int out_h);
  Line* RenderLine(const std::string& text, int pixel_size, bool bold);
  const std::vector<TextLine>& LayOut(const std::string& text, int width, int pixel_size, bool bold,
                                      bool wrap);
  void ApplyClip(const Command* c);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  engine::Color background_;
  engine::Color last_background_;
  std::vector<Box> clips_;
  std::vector<Command> commands_;
  std::vector<Command> last_;  // the last painted frame's
  std::map<const engine::Texture*, Uploaded> uploads_;
  std::map<ShrunkKey, Shrunk> shrunk_;
  std::map<std::tuple<std::string, int, bool>, Line> lines_;
  std::map<std::tuple<std::string, int, int, bool, bool>, Layout> layouts_;
};

}  // namespace render
