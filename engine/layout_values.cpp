/*
 * Converts one JSON element to the C++ type that the field's kind stands for and writes it through
 * an untyped member pointer. A switch on the kind picks the conversion, with helpers for number
 * arrays, colours and sprites; a mismatch comes back as a text naming the field. Pictures go
 * through a cache supplied by the caller, so fields with the same path share one texture.
 * Reference kinds are turned away, as they need objects that may not exist yet.
 */
#include "engine/layout_values.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine::layout_detail {

namespace dom = simdjson::dom;

namespace {

// Integers count as numbers too.
bool Number(dom::element e, double& out) {
  // simdjson's get returns an error code that is zero on success, hence the negation.
  return !e.get(out);
}

// `out` must have room for `count` floats. A wrong length fails before anything is written, but a
// non-number further in leaves the earlier slots changed.
bool Numbers(dom::element e, std::size_t count, float* out) {
  dom::array a;
  if (e.get(a) || a.size() != count) return false;
  std::size_t i = 0;
  for (dom::element item : a) {
    double v;
    if (!Number(item, v)) return false;
    out[i++] = static_cast<float>(v);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(dom::element e, Color& out) {
  std::string_view s;
  if (!e.get(s)) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // `i` moves over pairs of digits and `k` over channels. "#FF8000" gives 255, 128 and 0, so
    // about 1, 0.502 and 0, and alpha keeps its default 1.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  // Given three items, the first call fails on the length without touching `c`, so alpha is still
  // 1 when the second fills the rest.
  if (Numbers(e, 4, c) || Numbers(e, 3, c)) {
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

std::string Expected(const FieldInfo& f) {
  return "field '" + std::string(f.name) + "': expected " + std::string(FieldKindName(f.kind));
}

// Pixel coordinates become ints; a float beyond int's range has no int to become.
bool FitsInt(float v) {
  // The upper bound is exclusive because 2147483648 is a float but one more than the largest int.
  // NaN fails both comparisons and is refused too.
  return v >= -2147483648.f && v < 2147483648.f;
}

std::string ReadSprite(const FieldInfo& f, dom::element e, Sprite& out, PictureCache& pictures) {
  std::string_view path;
  PixelRect rect;
  if (e.is_null()) {
    out = {};
    return {};
  }
  // A plain string is the whole path and leaves the rect at its default; anything else must be an
  // object with a 'path' and an optional 'rect'.
  if (e.get(path)) {
    dom::object o;
    if (e.get(o)) return Expected(f);
    for (auto [key, value] : o) {
      float r[4];
      // A known key with a bad value fails its test and falls through to the same error as an
      // unknown key.
      if (key == "path" && !value.get(path)) continue;
      if (key == "rect" && Numbers(value, 4, r) && std::all_of(r, r + 4, FitsInt)) {
        // The casts drop fractions: 10.7 becomes 10.
        rect = {static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]),
                static_cast<int>(r[3])};
        continue;
      }
      return "field '" + std::string(f.name) + "': bad sprite key '" + std::string(key) + "'";
    }
    if (path.empty()) return "field '" + std::string(f.name) + "': sprite without a path";
  }
  std::string error;
  auto texture = pictures.Get(std::string(path), error);
  if (!texture) return "field '" + std::string(f.name) + "': " + error;
  // Assigned only after the texture has loaded, so a failure leaves the field's sprite as it was.
  out = {texture, rect, std::string(path)};
  return {};
}

}  // namespace

// Only successes are remembered; a path that failed is tried again the next time it is asked for.
std::shared_ptr<Texture> PictureCache::Get(const std::string& path, std::string& error) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  if (!loader_) {
    error = "no picture loader to read '" + path + "'";
    return nullptr;
  }
  PictureResult result = loader_(path);
  if (!result.texture) {
    error = "cannot load picture '" + path + "'" +
            (result.error.empty() ? std::string() : ": " + result.error);
    return nullptr;
  }
  return loaded_[path] = result.texture;
}

bool IsReference(FieldKind kind) {
  return kind == FieldKind::kObjectRef || kind == FieldKind::kComponentRef ||
         kind == FieldKind::kObjectRefList || kind == FieldKind::kComponentRefList;
}

// `m` must point to an object of exactly the type that `f.kind` stands for, since the casts below
// cannot check it.
std::string ReadValue(const FieldInfo& f, dom::element e, void* m, PictureCache& pictures) {
  double number;
  switch (f.kind) {
    case FieldKind::kBool:
      if (e.get(*static_cast<bool*>(m))) return Expected(f);
      return {};
    case FieldKind::kInt: {
      int64_t v;
      // Refuses numbers written as doubles, so 3.0 is an error where 3 is accepted. The range
      // tests read `v` and must come after the get that sets it; 2147483648 fails there instead of
      // wrapping.
      if (e.type() == dom::element_type::DOUBLE || e.get(v) ||
          v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Expected(f);
      *static_cast<int*>(m) = static_cast<int>(v);
      return {};
    }
    case FieldKind::kFloat:
      if (!Number(e, number)) return Expected(f);
      *static_cast<float*>(m) = static_cast<float>(number);
      return {};
    case FieldKind::kDouble:
      if (!Number(e, number)) return Expected(f);
      *static_cast<double*>(m) = number;
      return {};
    case FieldKind::kString: {
      std::string_view s;
      if (e.get(s)) return Expected(f);
      *static_cast<std::string*>(m) = std::string(s);
      return {};
    }
    case FieldKind::kColor:
      return ReadColor(e, *static_cast<Color*>(m)) ? std::string() : Expected(f);
    case FieldKind::kVec2:
      // Fills consecutive floats starting at `x`, so the vector's members must stay adjacent and
      // in order. The same goes for the three of kVec3.
      return Numbers(e, 2, &static_cast<Vec2*>(m)->x) ? std::string() : Expected(f);
    case FieldKind::kVec3:
      return Numbers(e, 3, &static_cast<Vec3*>(m)->x) ? std::string() : Expected(f);
    case FieldKind::kEnum: {
      std::string_view s;
      if (e.get(s)) return Expected(f);
      // The position in `enum_names` is the number handed to `set_enum`: the third name gives 2.
      // The match is exact, including case.
      for (std::size_t i = 0; i < f.enum_names.size(); ++i)
        if (f.enum_names[i] == s) {
          f.set_enum(m, static_cast<int>(i));
          return {};
        }
      return "field '" + std::string(f.name) + "': unknown value '" + std::string(s) + "'";
    }
    case FieldKind::kSprite:
      return ReadSprite(f, e, *static_cast<Sprite*>(m), pictures);
    case FieldKind::kTexture: {
      std::string_view path;
      if (e.is_null()) {
        static_cast<std::shared_ptr<Texture>*>(m)->reset();
        return {};
      }
      if (e.get(path)) return Expected(f);
      std::string error;
      auto texture = pictures.Get(std::string(path), error);
      if (!texture) return "field '" + std::string(f.name) + "': " + error;
      *static_cast<std::shared_ptr<Texture>*>(m) = texture;
      return {};
    }
    case FieldKind::kStringList: {
      dom::array a;
      if (e.get(a)) return Expected(f);
      // Collected apart from the member, so a bad item halfway leaves the old list whole.
      std::vector<std::string> out;
      for (dom::element item : a) {
        std::string_view s;
        if (item.get(s)) return Expected(f);
        out.emplace_back(s);
      }
      *static_cast<std::vector<std::string>*>(m) = std::move(out);
      return {};
    }
    default:
      return "field '" + std::string(f.name) + "': references are resolved later";
  }
}

}  // namespace engine::layout_detail
