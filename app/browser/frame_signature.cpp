/*
 * Folds the draw list, in drawing order, into one 64-bit number. Each item adds its common state
 * first and then what its kind of widget shows, so a new property that alters the picture has to
 * be added here too, or its change goes unnoticed.
 */
#include "app/browser/frame_signature.hpp"

#include <functional>
#include <string_view>

#include "engine/draw.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"

namespace app {
namespace {

// FNV-1a over the bytes of each value added.
struct Digest {
  std::uint64_t value = 1469598103934665603ull;
  void AddBytes(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes the value's own bytes: a pointer counts by its address, not by what it points to, and
    // strings need AddText instead.
    AddBytes(&v, sizeof v);
  }
  void AddText(std::string_view text) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" differs from
    // "a", "bc".
    Add(text.size());
    AddBytes(text.data(), text.size());
  }
};

}  // namespace

std::uint64_t FrameSignature(const engine::World& world) {
  Digest d;
  for (const engine::DrawItem& item : engine::CollectDrawList(world)) {
    d.Add(item.kind);
    d.Add(item.widget);
    d.Add(item.rect);
    d.Add(item.clip);
    d.Add(item.widget->color);
    // The kind decides the cast below, so it must match the widget's real type.
    switch (item.kind) {
      case engine::DrawItem::Kind::kImage: {
        const auto& image = static_cast<const engine::Image&>(*item.widget);
        d.Add(image.sprite.texture.get());
        d.Add(image.sprite.rect);
        d.Add(image.fillAmount());
        break;
      }
      case engine::DrawItem::Kind::kRawImage: {
        const auto& image = static_cast<const engine::RawImage&>(*item.widget);
        d.Add(image.texture.get());
        d.Add(image.uvRect);
        break;
      }
      case engine::DrawItem::Kind::kText: {
        const auto& text = static_cast<const engine::Text&>(*item.widget);
        d.AddText(text.text);
        d.Add(text.fontSize);
        break;
      }
      case engine::DrawItem::Kind::kInputField: {
        const auto& field = static_cast<const engine::InputField&>(*item.widget);
        d.AddText(field.DisplayText());
        d.Add(field.focused());
        break;
      }
    }
  }
  return d.value;
}

}  // namespace app
