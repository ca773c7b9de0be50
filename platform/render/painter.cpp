/*
 * Records each frame's draw calls as a list of commands and replays the list through SDL.
 * BeginFrame clears the list, the drawing calls append to it with the clip then in force, and
 * EndFrame compares it and the background with the last painted ones: on a match nothing is
 * painted. Painting fills three texture caches, for whole pictures, shrunk pictures and text
 * lines, and then releases the entries it did not use. Text layouts are cached apart, since they
 * are needed while recording.
 */
#include "platform/render/painter.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/picture_filter.hpp"

namespace render {
namespace {

// Clamps before scaling, so a value out of range saturates instead of wrapping: 1.2 gives 255, and
// 0.5 gives 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_FRect ToFRect(const Box& b) {
  return {b.x, b.y, b.w, b.h};
}

Box Intersect(const Box& a, const Box& b) {
  float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  float r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {l, t, std::max(0.f, r - l), std::max(0.f, bottom - t)};
}

// Below half the source size, two-tap linear filtering skips source pixels.
constexpr float kShrinkByAreaBelow = 0.5f;

}  // namespace

// The clip counts only when one applies. The generation makes new pixels in the same texture
// object an unequal command, so the frame is painted again.
bool Painter::Command::operator==(const Command& o) const {
  return op == o.op && clipped == o.clipped && (!clipped || clip == o.clip) && box == o.box &&
         color == o.color && texture == o.texture && generation == o.generation && area == o.area &&
         fan == o.fan && text == o.text && pixel_size == o.pixel_size && bold == o.bold;
}

Painter::Painter(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}

Painter::~Painter() {
  ReleaseAll();
}

void Painter::ReleaseAll() {
  for (auto& [key, up] : uploads_) SDL_DestroyTexture(up.texture);
  for (auto& [key, shrunk] : shrunk_) SDL_DestroyTexture(shrunk.texture);
  for (auto& [key, line] : lines_) SDL_DestroyTexture(line.texture);
  uploads_.clear();
  shrunk_.clear();
  lines_.clear();
}

// Textures belong to the renderer that made them, so the caches are emptied before the new one is
// stored.
void Painter::SetRenderer(SDL_Renderer* renderer) {
  ReleaseAll();
  renderer_ = renderer;
  Invalidate();
}

// Dropping leftover clips keeps a PushClip without its PopClip from cutting the next frame.
void Painter::BeginFrame(engine::Color background) {
  clips_.clear();
  commands_.clear();
  background_ = background;
}

bool Painter::EndFrame() {
  // Layouts are marked while recording, so they are aged on every frame. The textures are marked
  // only by Paint(), so DropUnused() must follow a paint; after a skipped one it would release
  // them all.
  std::erase_if(layouts_, [](const auto& entry) { return !entry.second.used; });
  for (auto& entry : layouts_) entry.second.used = false;
  const bool same = !last_.empty() && commands_ == last_ && background_ == last_background_;
  if (same) return false;
  Paint();
  DropUnused();
  std::swap(last_, commands_);
  last_background_ = background_;
  // An empty frame still counts as painted once.
  if (last_.empty()) last_.push_back(Command{});
  commands_.clear();
  return true;
}

void Painter::Paint() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Channel(background_.r), Channel(background_.g),
                         Channel(background_.b), Channel(background_.a));
  SDL_RenderClear(renderer_);
  // The previous command, so that a run of commands under one clip sets it once; the first command
  // always sets it.
  const Command* applied = nullptr;
  for (const Command& c : commands_) {
    if (applied == nullptr || applied->clipped != c.clipped ||
        (c.clipped && !(applied->clip == c.clip)))
      ApplyClip(&c);
    applied = &c;
    switch (c.op) {
      case Command::Op::kRect: {
        SDL_SetRenderDrawColor(renderer_, Channel(c.color.r), Channel(c.color.g),
                               Channel(c.color.b), Channel(c.color.a));
        SDL_FRect rect = ToFRect(c.box);
        SDL_RenderFillRectF(renderer_, &rect);
        break;
      }
      case Command::Op::kTexture:
        PaintTexture(c);
        break;
      case Command::Op::kFan:
        PaintFan(c);
        break;
      case Command::Op::kTextLine:
        PaintTextLine(c);
        break;
    }
  }
  // SDL may batch draws; the flush carries them out before the caches are trimmed and the frame is
  // read.
  SDL_RenderFlush(renderer_);
}

// A picture or a line not painted in this frame is released; the next use uploads it again.
void Painter::DropUnused() {
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    // An expired source is dropped as well, because the key is a bare address that a later texture
    // may be given.
    if (!it->second.used || it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads_.erase(it);
    } else {
      (it++)->second.used = false;
    }
  }
  for (auto it = shrunk_.begin(); it != shrunk_.end();) {
    if (!it->second.used || it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = shrunk_.erase(it);
    } else {
      (it++)->second.used = false;
    }
  }
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.texture);
      it = lines_.erase(it);
    } else {
      (it++)->second.used = false;
    }
  }
}

void Painter::Record(Command command) {
  command.clipped = !clips_.empty();
  if (command.clipped) command.clip = clips_.back();
  commands_.push_back(std::move(command));
}

// A nested clip can only narrow the outer one. An empty result is pushed too, which keeps pushes
// and pops paired.
void Painter::PushClip(const Box& box) {
  clips_.push_back(clips_.empty() ? box : Intersect(clips_.back(), box));
}

void Painter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// Under half a pixel wide or high counts as empty, and the drawing calls then record nothing.
bool Painter::Clipped() const {
  return !clips_.empty() && (clips_.back().w < 0.5f || clips_.back().h < 0.5f);
}

void Painter::ApplyClip(const Command* c) {
  if (c == nullptr || !c->clipped) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Box& b = c->clip;
  // Rounds the edges, not the size, so clips that share an edge meet exactly: x 10.4 and w 5.2
  // give 10 to 16.
  int l = static_cast<int>(std::lround(b.x)), t = static_cast<int>(std::lround(b.y));
  int r = static_cast<int>(std::lround(b.x + b.w)),
      bottom = static_cast<int>(std::lround(b.y + b.h));
  // SDL reads an empty clip rect as "no clipping", so an empty clip is kept off-screen instead.
  SDL_Rect rect = r > l && bottom > t ? SDL_Rect{l, t, r - l, bottom - t} : SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void Painter::FillRect(const Box& box, engine::Color color) {
  if (Clipped() || color.a <= 0.f) return;
  Command c;
  c.op = Command::Op::kRect;
  c.box = box;
  c.color = color;
  Record(std::move(c));
}

SDL_Texture* Painter::Upload(const std::shared_ptr<engine::Texture>& texture) {
  Uploaded& up = uploads_[texture.get()];
  up.used = true;
  // The key is an address, which a new texture may reuse after the old one dies, so the source
  // object is compared as well as the generation.
  bool stale = up.source.lock() != texture || up.generation != texture->generation();
  if (up.texture != nullptr && !stale) return up.texture;
  int w = texture->width(), h = texture->height();
  if (up.texture != nullptr) {
    int tw = 0, th = 0;
    SDL_QueryTexture(up.texture, nullptr, nullptr, &tw, &th);
    if (tw != w || th != h) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
    }
  }
  if (up.texture == nullptr) {
    up.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (up.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(up.texture, nullptr, texture->pixels().data(), w * 4);
  up.source = texture;
  up.generation = texture->generation();
  return up.texture;
}

SDL_Texture* Painter::UploadShrunk(const Command& c, int out_w, int out_h) {
  // With the generation, area and output size in the key, changed pixels or a new size lead to a
  // new entry; only a reused address has to be checked below.
  const ShrunkKey key{c.texture.get(), c.generation,  c.area.x, c.area.y,
                      c.area.width,    c.area.height, out_w,    out_h};
  Shrunk& shrunk = shrunk_[key];
  shrunk.used = true;
  if (shrunk.texture != nullptr && shrunk.source.lock() == c.texture) return shrunk.texture;
  if (shrunk.texture != nullptr) SDL_DestroyTexture(shrunk.texture);
  shrunk.texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, out_w, out_h);
  if (shrunk.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(shrunk.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(shrunk.texture, SDL_ScaleModeLinear);
  const std::vector<std::uint8_t> pixels =
      ShrinkByArea(c.texture->pixels().data(), c.texture->width(), c.area, out_w, out_h);
  SDL_UpdateTexture(shrunk.texture, nullptr, pixels.data(), out_w * 4);
  shrunk.source = c.texture;
  return shrunk.texture;
}

void Painter::DrawTexture(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
                          const Box& box, engine::Color tint) {
  if (Clipped() || !texture || texture->width() <= 0 || texture->height() <= 0) return;
  if (tint.a <= 0.f || box.w <= 0.f || box.h <= 0.f || area.width <= 0 || area.height <= 0) return;
  Command c;
  c.op = Command::Op::kTexture;
  c.box = box;
  c.color = tint;
  c.texture = texture;
  c.generation = texture->generation();
  c.area = area;
  Record(std::move(c));
}

void Painter::PaintTexture(const Command& c) {
  const int out_w = std::max(1, static_cast<int>(std::lround(c.box.w)));
  const int out_h = std::max(1, static_cast<int>(std::lround(c.box.h)));
  // One axis is enough: an area of 400x300 drawn at 100x200 is shrunk, since 100 is below 200,
  // although 200 is not below 150.
  const bool shrink_much =
      out_w < c.area.width * kShrinkByAreaBelow || out_h < c.area.height * kShrinkByAreaBelow;
  // The copy is never larger than the area on either axis. For 400x20 drawn at 100x40 it is
  // 100x20, and SDL stretches the height.
  SDL_Texture* sdl =
      shrink_much ? UploadShrunk(c, std::min(out_w, c.area.width), std::min(out_h, c.area.height))
                  : Upload(c.texture);
  if (sdl == nullptr) return;
  // Set before each copy, because commands with other tints may share this cached texture.
  SDL_SetTextureColorMod(sdl, Channel(c.color.r), Channel(c.color.g), Channel(c.color.b));
  SDL_SetTextureAlphaMod(sdl, Channel(c.color.a));
  SDL_Rect src = shrink_much
                     ? SDL_Rect{0, 0, std::min(out_w, c.area.width), std::min(out_h, c.area.height)}
                     : SDL_Rect{c.area.x, c.area.y, c.area.width, c.area.height};
  SDL_FRect dst = ToFRect(c.box);
  SDL_RenderCopyF(renderer_, sdl, &src, &dst);
}

void Painter::DrawFan(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
                      const Box& box, engine::Color tint, const std::vector<engine::Vec2>& fan) {
  if (Clipped() || fan.size() < 3 || tint.a <= 0.f) return;
  Command c;
  c.op = Command::Op::kFan;
  c.box = box;
  c.color = tint;
  // Without a usable texture the fan is still recorded and is painted in the plain tint.
  if (texture && texture->width() > 0 && texture->height() > 0) {
    c.texture = texture;
    c.generation = texture->generation();
  }
  c.area = area;
  c.fan = fan;
  Record(std::move(c));
}

void Painter::PaintFan(const Command& c) {
  SDL_Texture* sdl = nullptr;
  float u0 = 0, v0 = 0, du = 1, dv = 1;
  if (c.texture) {
    sdl = Upload(c.texture);
    if (sdl == nullptr) return;
    // Maps the fan's 0..1 onto the area: x 64 and width 128 in a texture 256 wide give u0 0.25 and
    // du 0.5, so a point at 1 reads at 0.75.
    u0 = static_cast<float>(c.area.x) / c.texture->width();
    v0 = static_cast<float>(c.area.y) / c.texture->height();
    du = static_cast<float>(c.area.width) / c.texture->width();
    dv = static_cast<float>(c.area.height) / c.texture->height();
  }
  SDL_Color color{Channel(c.color.r), Channel(c.color.g), Channel(c.color.b), Channel(c.color.a)};
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(c.fan.size());
  const Box& box = c.box;
  for (const engine::Vec2& p : c.fan)
    vertices.push_back(
        {{box.x + p.x * box.w, box.y + p.y * box.h}, color, {u0 + p.x * du, v0 + p.y * dv}});
  std::vector<int> indices;
  // The triangles share point 0: five points give 0-1-2, 0-2-3 and 0-3-4. DrawFan's check
  // guarantees at least one.
  for (std::size_t i = 1; i + 1 < c.fan.size(); ++i)
    indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
  // The vertices already carry the tint; a modulation left by PaintTexture on the same texture
  // would multiply in a second one.
  if (sdl != nullptr) SDL_SetTextureColorMod(sdl, 255, 255, 255);
  if (sdl != nullptr) SDL_SetTextureAlphaMod(sdl, 255);
  SDL_RenderGeometry(renderer_, sdl, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

int Painter::LineHeight(int pixel_size, bool bold) {
  TTF_Font* font = fonts_.Get(pixel_size, bold);
  return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

// Null when the font or the rendering fails; nothing is cached then, so the next call tries again.
// The colour is not in the key, so one text in two colours shares a texture.
Painter::Line* Painter::RenderLine(const std::string& text, int pixel_size, bool bold) {
  auto key = std::make_tuple(text, pixel_size, bold);
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.used = true;
    return &it->second;
  }
  TTF_Font* font = fonts_.Get(pixel_size, bold);
  if (font == nullptr) return nullptr;
  // Rendered white once; the colour is applied as a modulation when drawn.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) return nullptr;
  Line line{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, true};
  SDL_FreeSurface(surface);
  if (line.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
  return &(lines_[key] = line);
}

// EndFrame() erases a layout that was not asked for during the frame, so the returned reference
// must not be kept across frames.
const std::vector<TextLine>& Painter::LayOut(const std::string& text, int width, int pixel_size,
                                             bool bold, bool wrap) {
  Layout& layout = layouts_[std::make_tuple(text, width, pixel_size, bold, wrap)];
  if (!layout.made) {
    layout.made = true;
    TTF_Font* font = fonts_.Get(pixel_size, bold);
    auto measure = [font](std::string_view run) {
      int w = 0;
      if (run.empty() || TTF_SizeUTF8(font, std::string(run).c_str(), &w, nullptr) != 0) return 0;
      return w;
    };
    layout.lines = LayOutText(text, width, wrap, measure);
  }
  layout.used = true;
  return layout.lines;
}

// Returns the right end and the top of the last line, or the box's corner when nothing can be
// drawn.
engine::Vec2 Painter::DrawText(const std::string& text, const Box& box, const TextStyle& style) {
  engine::Vec2 end{box.x, box.y};
  if (Clipped() || style.color.a <= 0.f) return end;
  TTF_Font* font = fonts_.Get(style.pixel_size, style.bold);
  if (font == nullptr) return end;
  // A copy, since the loop moves the texts out and would empty the cached layout through a
  // reference.
  std::vector<TextLine> lines =
      LayOut(text, static_cast<int>(std::floor(box.w)), style.pixel_size, style.bold, style.wrap);
  float skip = TTF_FontLineSkip(font) * style.line_spacing;
  // Three lines with a skip of 20 total 60, so in a box 100 high Middle starts 20 below its top.
  // No lines count as one.
  float total = skip * static_cast<float>(std::max<std::size_t>(lines.size(), 1));
  float y = style.valign == VAlign::Top      ? box.y
            : style.valign == VAlign::Middle ? box.y + (box.h - total) / 2
                                             : box.y + box.h - total;
  // An empty line draws nothing but still gives an end position that follows the alignment, such
  // as the box's middle for Center.
  if (lines.empty()) lines.push_back({});
  for (TextLine& line : lines) {
    float x = style.halign == HAlign::Left     ? box.x
              : style.halign == HAlign::Center ? box.x + (box.w - line.width) / 2
                                               : box.x + box.w - line.width;
    end = {x + line.width, y};
    if (!line.text.empty()) {
      Command c;
      c.op = Command::Op::kTextLine;
      // Whole pixels keep the glyphs from being resampled; the size stays 0, as painting takes it
      // from the rendered line.
      c.box = {std::round(x), std::round(y), 0, 0};
      c.color = style.color;
      c.text = std::move(line.text);
      c.pixel_size = style.pixel_size;
      c.bold = style.bold;
      Record(std::move(c));
    }
    y += skip;
  }
  return end;
}

void Painter::PaintTextLine(const Command& c) {
  Line* drawn = RenderLine(c.text, c.pixel_size, c.bold);
  if (drawn == nullptr) return;
  SDL_SetTextureColorMod(drawn->texture, Channel(c.color.r), Channel(c.color.g),
                         Channel(c.color.b));
  SDL_SetTextureAlphaMod(drawn->texture, Channel(c.color.a));
  SDL_FRect dst{c.box.x, c.box.y, static_cast<float>(drawn->width),
                static_cast<float>(drawn->height)};
  SDL_RenderCopyF(renderer_, drawn->texture, nullptr, &dst);
}

}  // namespace render
