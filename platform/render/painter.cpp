/*
 * Draws rectangles, textures, fans and text with an SDL renderer, between BeginFrame() and
 * EndFrame(). Textures and rendered text lines are cached across frames: drawing marks an entry as
 * used, and EndFrame() frees the unmarked ones and clears the marks. Clips form a stack whose top
 * is already the intersection of those below it, and the draw calls return early when that top is
 * practically empty.
 */
#include "platform/render/painter.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/text_layout.hpp"

namespace render {
namespace {

// Out-of-range values are clamped first, so the cast cannot wrap; 0.5 becomes 127.5 and rounds to
// 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_FRect ToFRect(const Box& b) {
  return {b.x, b.y, b.w, b.h};
}

// Boxes that do not meet give a width or height of 0, not a negative one.
Box Intersect(const Box& a, const Box& b) {
  float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  float r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return {l, t, std::max(0.f, r - l), std::max(0.f, bottom - t)};
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}

// SDL destroys a renderer's textures along with it, so the painter must go before its renderer.
Painter::~Painter() {
  for (auto& [key, up] : uploads_) SDL_DestroyTexture(up.texture);
  for (auto& [key, line] : lines_) SDL_DestroyTexture(line.texture);
}

void Painter::BeginFrame(engine::Color background) {
  // Clips left over from the last frame are dropped, so an unmatched PushClip() does not carry
  // over.
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g),
                         Channel(background.b), Channel(background.a));
  SDL_RenderClear(renderer_);
}

void Painter::EndFrame() {
  // A picture or a line not drawn in this frame is released; the next use uploads it again.
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    // An expired source is released even if it was drawn in this frame, since its address, the key
    // here, may be given to a new texture.
    if (!it->second.used || it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads_.erase(it);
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
  // Pushes the queued commands out, so the target holds the finished frame.
  SDL_RenderFlush(renderer_);
}

void Painter::PushClip(const Box& box) {
  // Stores the overlap with the enclosing clip, so a child cannot draw outside its parent: x 0 to
  // 100, then 80 to 150, leaves 80 to 100.
  clips_.push_back(clips_.empty() ? box : Intersect(clips_.back(), box));
  ApplyClip();
}

void Painter::PopClip() {
  // A pop without a push is ignored; popping the last clip makes ApplyClip() lift clipping.
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

bool Painter::Clipped() const {
  return !clips_.empty() && (clips_.back().w < 0.5f || clips_.back().h < 0.5f);
}

void Painter::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Box& c = clips_.back();
  // The edges are rounded, not the width, so boxes that touch still share an edge. With x 10.4 and
  // width 5.2 the clip runs from 10 to 16, and a neighbour starting at 15.6 begins at 16.
  int l = static_cast<int>(std::lround(c.x)), t = static_cast<int>(std::lround(c.y));
  int r = static_cast<int>(std::lround(c.x + c.w)), b = static_cast<int>(std::lround(c.y + c.h));
  // SDL reads an empty clip rect as "no clipping", so an empty clip is kept off-screen instead.
  SDL_Rect rect = r > l && b > t ? SDL_Rect{l, t, r - l, b - t} : SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void Painter::FillRect(const Box& box, engine::Color color) {
  if (Clipped() || color.a <= 0.f) return;
  SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b),
                         Channel(color.a));
  SDL_FRect rect = ToFRect(box);
  SDL_RenderFillRectF(renderer_, &rect);
}

// Returns the SDL copy of a texture, uploading only when it is new or its generation has changed.
// Marks the entry as used, which keeps it through the next EndFrame().
SDL_Texture* Painter::Upload(const std::shared_ptr<engine::Texture>& texture) {
  Uploaded& up = uploads_[texture.get()];
  up.used = true;
  // The map key is a bare address, which a new texture may reuse after the old one is freed.
  // Comparing the weak reference as well catches that.
  bool stale = up.source.lock() != texture || up.generation != texture->generation();
  if (up.texture != nullptr && !stale) return up.texture;
  int w = texture->width(), h = texture->height();
  if (up.texture != nullptr) {
    int tw = 0, th = 0;
    SDL_QueryTexture(up.texture, nullptr, nullptr, &tw, &th);
    // With an unchanged size the SDL texture is kept and only its pixels are replaced.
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
  }
  // Rows are packed without padding, four bytes per pixel, so a 100-pixel row has a pitch of 400.
  SDL_UpdateTexture(up.texture, nullptr, texture->pixels().data(), w * 4);
  up.source = texture;
  up.generation = texture->generation();
  return up.texture;
}

void Painter::DrawTexture(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
                          const Box& box, engine::Color tint) {
  if (Clipped() || !texture || texture->width() <= 0 || texture->height() <= 0) return;
  if (tint.a <= 0.f || box.w <= 0.f || box.h <= 0.f || area.width <= 0 || area.height <= 0) return;
  SDL_Texture* sdl = Upload(texture);
  if (sdl == nullptr) return;
  // Set on every draw, because the modulation stays on the cached texture and the previous draw
  // may have used another tint.
  SDL_SetTextureColorMod(sdl, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(sdl, Channel(tint.a));
  SDL_Rect src{area.x, area.y, area.width, area.height};
  SDL_FRect dst = ToFRect(box);
  SDL_RenderCopyF(renderer_, sdl, &src, &dst);
}

// Fan points are fractions of the box, and the same fractions pick the spot within area. Without a
// usable texture the shape is filled with the plain tint.
void Painter::DrawFan(const std::shared_ptr<engine::Texture>& texture, engine::PixelRect area,
                      const Box& box, engine::Color tint, const std::vector<engine::Vec2>& fan) {
  if (Clipped() || fan.size() < 3 || tint.a <= 0.f) return;
  SDL_Texture* sdl = nullptr;
  float u0 = 0, v0 = 0, du = 1, dv = 1;
  if (texture && texture->width() > 0 && texture->height() > 0) {
    sdl = Upload(texture);
    if (sdl == nullptr) return;
    // Geometry takes texture coordinates from 0 to 1, not pixels: an area at x 32 and 64 wide in a
    // 128-pixel texture gives u0 0.25 and du 0.5, so a point at 0.5 samples u 0.5.
    u0 = static_cast<float>(area.x) / texture->width();
    v0 = static_cast<float>(area.y) / texture->height();
    du = static_cast<float>(area.width) / texture->width();
    dv = static_cast<float>(area.height) / texture->height();
  }
  SDL_Color color{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(fan.size());
  for (const engine::Vec2& p : fan)
    vertices.push_back(
        {{box.x + p.x * box.w, box.y + p.y * box.h}, color, {u0 + p.x * du, v0 + p.y * dv}});
  std::vector<int> indices;
  // Each triangle joins the first point to two neighbours, so 5 points give 3 triangles and 9
  // indices.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i)
    indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
  // The vertices carry the tint already; a modulation left by DrawTexture() would tint it a second
  // time.
  if (sdl != nullptr) SDL_SetTextureColorMod(sdl, 255, 255, 255);
  if (sdl != nullptr) SDL_SetTextureAlphaMod(sdl, 255);
  SDL_RenderGeometry(renderer_, sdl, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

int Painter::LineHeight(int pixel_size, bool bold) {
  TTF_Font* font = fonts_.Get(pixel_size, bold);
  return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

// Returns the cached texture of one line, rendering it on first use. The colour is not part of the
// key, so one entry serves every colour. The pointer refers into lines_ and holds until EndFrame()
// releases the entry.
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

// Lays out the text, aligns the block vertically and each line horizontally, and returns the right
// end and top of the last line. When nothing can be drawn it returns the box's top left corner.
engine::Vec2 Painter::DrawText(const std::string& text, const Box& box, const TextStyle& style) {
  engine::Vec2 end{box.x, box.y};
  if (Clipped() || style.color.a <= 0.f) return end;
  TTF_Font* font = fonts_.Get(style.pixel_size, style.bold);
  if (font == nullptr) return end;
  auto measure = [font](std::string_view run) {
    int w = 0;
    // SDL_ttf needs a terminated string, hence the copy. A run that cannot be measured counts as 0
    // wide.
    if (run.empty() || TTF_SizeUTF8(font, std::string(run).c_str(), &w, nullptr) != 0) return 0;
    return w;
  };
  auto lines = LayOutText(text, static_cast<int>(std::floor(box.w)), style.wrap, measure);
  float skip = TTF_FontLineSkip(font) * style.line_spacing;
  float total = skip * static_cast<float>(std::max<std::size_t>(lines.size(), 1));
  // Two lines of 20 in a box 100 high take 40, so Middle starts 30 below the top and Bottom 60.
  // Text taller than the box starts above it unless aligned to the top.
  float y = style.valign == VAlign::Top      ? box.y
            : style.valign == VAlign::Middle ? box.y + (box.h - total) / 2
                                             : box.y + box.h - total;
  // Empty text gets one blank line, so the returned position still follows the alignment.
  if (lines.empty()) lines.push_back({});
  for (const TextLine& line : lines) {
    float x = style.halign == HAlign::Left     ? box.x
              : style.halign == HAlign::Center ? box.x + (box.w - line.width) / 2
                                               : box.x + box.w - line.width;
    end = {x + line.width, y};
    if (!line.text.empty()) {
      if (Line* drawn = RenderLine(line.text, style.pixel_size, style.bold)) {
        SDL_SetTextureColorMod(drawn->texture, Channel(style.color.r), Channel(style.color.g),
                               Channel(style.color.b));
        SDL_SetTextureAlphaMod(drawn->texture, Channel(style.color.a));
        // Whole-pixel positions and the texture's own size keep the glyphs from being resampled.
        SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(drawn->width),
                      static_cast<float>(drawn->height)};
        SDL_RenderCopyF(renderer_, drawn->texture, nullptr, &dst);
      }
    }
    y += skip;
  }
  return end;
}

}  // namespace render
