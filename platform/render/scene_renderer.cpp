/*
 * Turns a world's draw list into painter calls. Draw opens the frame, passes each item to
 * DrawItem, which picks a drawing method by the item's kind, then lays the focus ring on top and
 * closes the frame. Geometry arrives in logical screen units and is multiplied by scale_ before it
 * reaches the painter. Each method that pushes a clip pops it again before returning, so items do
 * not affect each other's clipping. Nothing is kept here between frames.
 */
#include "platform/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "engine/world.hpp"
#include "platform/render/fill_shape.hpp"

namespace render {
namespace {

engine::Color Multiply(engine::Color c, float rgb, float a) {
  return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a};
}

// The look of a button's own image: darker while held, faded while not interactable.
engine::Color ButtonTint(const engine::SceneObject& object, engine::Color tint) {
  const auto* button = object.GetComponent<engine::Button>();
  if (button == nullptr) return tint;
  // Tested before pressed(), so a button that is both held and not interactable looks faded.
  if (!button->interactable) return Multiply(tint, 0.78f, 0.5f);
  if (button->pressed()) return Multiply(tint, 0.78f, 1.f);
  return tint;
}

// The left column falls to the default, as the top row does in VerticalOf; an alignment value
// added later would silently become left and top.
HAlign HorizontalOf(engine::Alignment a) {
  switch (a) {
    case engine::Alignment::kUpperCenter:
    case engine::Alignment::kMiddleCenter:
    case engine::Alignment::kLowerCenter:
      return HAlign::Center;
    case engine::Alignment::kUpperRight:
    case engine::Alignment::kMiddleRight:
    case engine::Alignment::kLowerRight:
      return HAlign::Right;
    default:
      return HAlign::Left;
  }
}

VAlign VerticalOf(engine::Alignment a) {
  switch (a) {
    case engine::Alignment::kMiddleLeft:
    case engine::Alignment::kMiddleCenter:
    case engine::Alignment::kMiddleRight:
      return VAlign::Middle;
    case engine::Alignment::kLowerLeft:
    case engine::Alignment::kLowerCenter:
    case engine::Alignment::kLowerRight:
      return VAlign::Bottom;
    default:
      return VAlign::Top;
  }
}

// The box shrunk to the picture's proportions, centred.
Box FitAspect(const Box& box, float width, float height) {
  // Without this a zero picture size would divide by zero below.
  if (width <= 0 || height <= 0 || box.w <= 0 || box.h <= 0) return box;
  // The smaller ratio makes both sides fit. A 50x50 picture in a 200x100 box gets min(4, 2) = 2,
  // so it is drawn 100x100 with 50 pixels free on either side.
  float s = std::min(box.w / width, box.h / height);
  float w = width * s, h = height * s;
  return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

}  // namespace

Box SceneRenderer::ToPixels(const engine::Rect& r) const {
  return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

// Only the vertical scale counts, and the result is a whole pixel size of at least 1: size 20 at
// item scale 1 and frame scale 1.5 gives 30.
int SceneRenderer::FontPixels(const engine::DrawItem& item, int font_size) const {
  return std::max(1, static_cast<int>(std::lround(font_size * item.scale.y * scale_)));
}

bool SceneRenderer::Draw(const engine::World& world, Painter& painter) const {
  painter.BeginFrame(background);
  const std::vector<engine::DrawItem> items = engine::CollectDrawList(world);
  for (const engine::DrawItem& item : items) DrawItem(item, painter);
  // Comes after all items, so that none of them covers the ring; it reuses the list to find the
  // focused item's clip.
  DrawFocusRing(world, items, painter);
  return painter.EndFrame();
}

// Around the focused item, inside the clip of its scroll views: a dark band with a light
// line inside it, so it shows on light and dark backgrounds alike.
void SceneRenderer::DrawFocusRing(const engine::World& world,
                                  const std::vector<engine::DrawItem>& items,
                                  Painter& painter) const {
  const engine::Input& input = world.input();
  if (!input.focus_ring_shown()) return;
  const engine::SceneObject* focus = input.key_focus();
  // The whole screen is the fallback when nothing belonging to the focused object is in the draw
  // list.
  engine::Rect clip{0, 0, world.screen_size().x, world.screen_size().y};
  for (const engine::DrawItem& item : items)
    if (item.object == focus || focus->IsAncestorOf(*item.object)) {
      // The first match decides. A drawn descendant counts too, since the focused object may have
      // no draw item of its own.
      clip = item.clip;
      break;
    }
  const engine::Rect r = engine::ScreenFromWorld(world, focus->rect().WorldRect());
  painter.PushClip(ToPixels(clip));
  // Outlines the item's rectangle grown by `out` on each side, with strips `width` thick running
  // inwards; both are in logical units. The side strips fit between the top and bottom ones, so
  // corners are not painted twice.
  auto frame = [&](float out, float width, engine::Color color) {
    const Box b = ToPixels({r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out});
    const float w = width * scale_;
    painter.FillRect({b.x, b.y, b.w, w}, color);
    painter.FillRect({b.x, b.y + b.h - w, b.w, w}, color);
    painter.FillRect({b.x, b.y + w, w, b.h - 2 * w}, color);
    painter.FillRect({b.x + b.w - w, b.y + w, w, b.h - 2 * w}, color);
  };
  // Starting 3 units out and 3 thick, the dark band ends exactly at the item's edge; the light
  // line covers the next 1.5 units inside it.
  frame(3, 3, focus_ring_outer);
  frame(0, 1.5f, focus_ring_inner);
  painter.PopClip();
}

void SceneRenderer::DrawItem(const engine::DrawItem& item, Painter& painter) const {
  painter.PushClip(ToPixels(item.clip));
  Box box = ToPixels(item.rect);
  switch (item.kind) {
    case engine::DrawItem::Kind::kImage:
      DrawImage(item, box, painter);
      break;
    case engine::DrawItem::Kind::kRawImage:
      DrawRawImage(item, box, painter);
      break;
    case engine::DrawItem::Kind::kText:
      DrawText(item, box, painter);
      break;
    case engine::DrawItem::Kind::kInputField:
      DrawInputField(item, box, painter);
      break;
  }
  painter.PopClip();
}

void SceneRenderer::DrawImage(const engine::DrawItem& item, const Box& full,
                              Painter& painter) const {
  // The cast is unchecked and relies on DrawItem having chosen this method by the item's kind; the
  // other drawing methods do the same.
  const auto& image = static_cast<const engine::Image&>(*item.widget);
  engine::Color tint = ButtonTint(*item.object, image.color);
  // Without a sprite a 1x1 area stands in, so the fill arithmetic below still works; `draw` then
  // ignores it and paints plain colour.
  engine::PixelRect area = image.sprite ? image.sprite.Area() : engine::PixelRect{0, 0, 1, 1};
  Box box = image.preserveAspect && image.sprite
                ? FitAspect(full, static_cast<float>(area.width), static_cast<float>(area.height))
                : full;
  auto draw = [&](const Box& b, engine::PixelRect a) {
    if (image.sprite) {
      painter.DrawTexture(image.sprite.texture, a, b, tint);
    } else {
      painter.FillRect(b, tint);
    }
  };
  if (image.type != engine::ImageType::kFilled) {
    draw(box, area);
    return;
  }
  float amount = image.fillAmount();
  if (amount <= 0.f) return;
  switch (image.fillMethod) {
    case engine::FillMethod::kHorizontal: {  // from the left edge
      engine::PixelRect a = area;
      // The picture is cropped along with the box, not squeezed into it: at 0.25 a 100 pixel wide
      // area gives its first 25 columns to a quarter of the box. At least one column is kept, so a
      // tiny fill still has something to sample.
      a.width = std::max(1, static_cast<int>(std::lround(area.width * amount)));
      draw({box.x, box.y, box.w * amount, box.h}, a);
      break;
    }
    case engine::FillMethod::kVertical: {  // from the bottom edge
      engine::PixelRect a = area;
      a.height = std::max(1, static_cast<int>(std::lround(area.height * amount)));
      // Moves the crop down to keep the bottom rows: an 80 pixel high area at 0.25 keeps 20 rows,
      // starting 60 below its top.
      a.y = area.y + area.height - a.height;
      draw({box.x, box.y + box.h * (1 - amount), box.w, box.h * amount}, a);
      break;
    }
    case engine::FillMethod::kRadial:
      if (amount >= 1.f) {
        draw(box, area);
      } else {
        // The area stays whole here, because the fan's shape does the cropping.
        painter.DrawFan(image.sprite.texture, area, box, tint, RadialFillFan(amount));
      }
      break;
  }
}

void SceneRenderer::DrawRawImage(const engine::DrawItem& item, const Box& box,
                                 Painter& painter) const {
  const auto& raw = static_cast<const engine::RawImage&>(*item.widget);
  // Also protects the clamps below, whose upper bounds would drop under their lower ones for an
  // empty texture.
  if (!raw.texture || raw.texture->width() <= 0 || raw.texture->height() <= 0) {
    painter.FillRect(box, raw.color);
    return;
  }
  // uvRect is y up: its bottom edge is the texture's last row.
  float w = static_cast<float>(raw.texture->width()), h = static_cast<float>(raw.texture->height());
  const engine::Rect& uv = raw.uvRect;
  // With a 100 pixel high texture, a uvRect of y 0.75 and height 0.25 starts at row (1 - 0.75 -
  // 0.25) * 100 = 0, the top quarter.
  engine::PixelRect area{static_cast<int>(std::lround(uv.x * w)),
                         static_cast<int>(std::lround((1 - uv.y - uv.height) * h)),
                         static_cast<int>(std::lround(uv.width * w)),
                         static_cast<int>(std::lround(uv.height * h))};
  // The corner is clamped before the size: once it lies inside the texture, at least one pixel
  // remains to its right and below, which keeps the size bounds valid.
  area.x = std::clamp(area.x, 0, raw.texture->width() - 1);
  area.y = std::clamp(area.y, 0, raw.texture->height() - 1);
  area.width = std::clamp(area.width, 1, raw.texture->width() - area.x);
  area.height = std::clamp(area.height, 1, raw.texture->height() - area.y);
  painter.DrawTexture(raw.texture, area, box, raw.color);
}

void SceneRenderer::DrawText(const engine::DrawItem& item, const Box& box, Painter& painter) const {
  const auto& text = static_cast<const engine::Text&>(*item.widget);
  if (text.text.empty()) return;
  TextStyle style;
  style.pixel_size = FontPixels(item, text.fontSize);
  style.bold = text.bold;
  style.color = text.color;
  style.halign = HorizontalOf(text.alignment);
  style.valign = VerticalOf(text.alignment);
  style.wrap = text.wrap;
  painter.DrawText(text.text, box, style);
}

void SceneRenderer::DrawInputField(const engine::DrawItem& item, const Box& box,
                                   Painter& painter) const {
  const auto& field = static_cast<const engine::InputField&>(*item.widget);
  // The field's own colour is its background box.
  painter.FillRect(box, field.interactable ? field.color : Multiply(field.color, 0.78f, 0.5f));
  float pad = 20.f * item.scale.x * scale_;  // reference units, like the font size
  // A field narrower than its two paddings gets a zero width, not a negative one.
  Box inner{box.x + pad, box.y, std::max(0.f, box.w - 2 * pad), box.h};
  TextStyle style;
  style.pixel_size = FontPixels(item, field.fontSize);
  style.color = field.showing_placeholder() ? field.placeholderColor : field.textColor;
  style.halign = HorizontalOf(field.alignment);
  style.valign = VerticalOf(field.alignment);
  // Long text is not broken to fit; the clip pushed below cuts it at the field's box, so it may
  // still show over the padding.
  style.wrap = false;
  painter.PushClip(box);
  engine::Vec2 end = painter.DrawText(field.DisplayText(), inner, style);
  if (field.focused()) {
    // The placeholder is not typed text, so the caret does not follow its end. It goes where the
    // alignment would put empty text: left edge, middle or right edge. The height still comes from
    // the drawn placeholder.
    if (field.showing_placeholder()) {
      end.x = style.halign == HAlign::Left     ? inner.x
              : style.halign == HAlign::Center ? inner.x + inner.w / 2
                                               : inner.x + inner.w;
    }
    // Not bold, matching the style above, which leaves bold at its default.
    float caret_h = static_cast<float>(painter.LineHeight(style.pixel_size, false));
    // At least one frame pixel wide, so the caret stays visible at small scales; at scale 2 it is
    // 3 pixels.
    float caret_w = std::max(1.f, scale_ * 1.5f);
    painter.FillRect({end.x + 1, end.y, caret_w, caret_h}, field.textColor);
  }
  painter.PopClip();
}

}  // namespace render
