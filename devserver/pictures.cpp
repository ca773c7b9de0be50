/*
 * Draws pictures from their specs, encodes them and keeps the bytes in the pictures table, where
 * LoadPicture finds them by name. StorePictures renders in parallel but touches the database only
 * from the calling thread, once all rendering is done. The name's extension decides both the
 * encoder and the stored MIME type, so the two agree.
 */
#include "devserver/pictures.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "devserver/picture_codec.hpp"

namespace devserver {

namespace {

bool IsPng(const std::string& name) {
  // Case matters and a bare ".png" does not count; names that fail this test are encoded as JPEG.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// Sizes are fractions of the picture, many with a minimum in pixels so that lines stay visible
// when it is small. Runs before the labels, which must lie on top.
void Decorate(Canvas& canvas, const PictureSpec& spec) {
  const int w = spec.width, h = spec.height;
  const Rgb dark = Darker(spec.colour, 25);
  switch (spec.style) {
    case PictureStyle::kPhoto:
      // Subtracting, rather than using h / 3, makes the band reach the bottom edge despite
      // rounding: for h = 100 it starts at 66 and is 34 high.
      canvas.FillRect(0, h * 2 / 3, w, h - h * 2 / 3, dark);                // a horizon
      canvas.FillRect(w - h / 5, h / 14, h / 8, h / 8, Rgb{250, 220, 90});  // a sun
      break;
    case PictureStyle::kMap: {
      const Rgb street{250, 250, 250};
      // The minimum of 40 also keeps the loops below from standing still on a step of zero.
      const int step = std::max(40, h / 10);
      for (int x = step / 2; x < w; x += step)
        canvas.FillRect(x, 0, std::max(4, w / 250), h, street);
      for (int y = step / 2; y < h; y += step)
        canvas.FillRect(0, y, w, std::max(4, h / 125), street);
      canvas.FillRect(0, h * 3 / 4, w, h / 4, Rgb{90, 170, 220});  // the sea
      break;
    }
    case PictureStyle::kMenu:
      for (int y = h / 4; y < h * 9 / 10; y += h / 20) {
        canvas.FillRect(w / 10, y, w * 8 / 10, std::max(4, h / 80), dark);
      }
      break;
    case PictureStyle::kBanner: {
      const int border = std::max(6, std::min(w, h) / 20);
      canvas.FillRect(0, 0, w, border, dark);
      canvas.FillRect(0, h - border, w, border, dark);
      canvas.FillRect(0, 0, border, h, dark);
      canvas.FillRect(w - border, 0, border, h, dark);
      break;
    }
    case PictureStyle::kTile:
      canvas.FillRect(0, h - h / 6, w, h / 6, dark);
      break;
  }
}

}  // namespace

Result<std::string> RenderPicture(const PictureSpec& spec) {
  if (spec.width <= 0 || spec.height <= 0) return Result<std::string>::Fail("empty picture");
  Canvas canvas(spec.width, spec.height, spec.colour);
  Decorate(canvas, spec);
  const Rgb ink = Contrasting(spec.colour);
  // The tighter dimension decides: 640 by 480 gives min(8, 30) = 8.
  const int scale = std::max(2, std::min(spec.width / 80, spec.height / 16));
  // A menu's label sits above its lines, which begin at a quarter of the height.
  const int label_y = spec.style == PictureStyle::kMenu ? spec.height / 8 : spec.height / 2;
  canvas.DrawLabel(spec.label, spec.width / 2, label_y, scale, ink);
  if (!spec.caption.empty()) {
    const int small = std::max(2, scale / 2);
    canvas.DrawLabel(spec.caption, spec.width / 2, label_y + scale * 12, small, ink);
  }
  return IsPng(spec.name) ? EncodePng(canvas) : EncodeJpeg(canvas, 85);
}

Status StorePictures(Database& db, const std::vector<PictureSpec>& specs, int threads) {
  // Each slot starts as a failure and the vector is never resized, so threads can fill different
  // slots without a lock.
  std::vector<Result<std::string>> encoded(specs.size(), Result<std::string>::Fail("not made"));
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to exactly one thread.
    for (size_t i = next++; i < specs.size(); i = next++) encoded[i] = RenderPicture(specs[i]);
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: 4 threads means 3 new ones, and 1 or less
  // means none.
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  // Every result must be in place before the loop below reads it.
  for (auto& thread : pool) thread.join();

  Statement insert = db.Prepare(
      "INSERT OR REPLACE INTO pictures (name, mime, width, height, bytes) VALUES (?, ?, ?, ?, ?)");
  for (size_t i = 0; i < specs.size(); ++i) {
    // The first failure in list order ends the work; rows already inserted are left to the
    // caller's transaction.
    if (!encoded[i].ok()) return Status::Fail(specs[i].name + ": " + encoded[i].error());
    const std::string& bytes = encoded[i].value();
    insert.Reset();
    insert.Bind(specs[i].name, IsPng(specs[i].name) ? "image/png" : "image/jpeg", specs[i].width,
                specs[i].height, Blob{bytes.data(), bytes.size()});
    Status s = insert.Run();
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

std::optional<StoredPicture> LoadPicture(Database& db, const std::string& name) {
  Statement q = db.Prepare("SELECT mime, bytes FROM pictures WHERE name = ?");
  q.Bind(name);
  if (!q.Step()) return std::nullopt;
  return StoredPicture{q.Text(0), q.BlobBytes(1)};
}

bool IsPictureName(const std::string& name) {
  // Five characters are the extension plus one more, which also keeps the substr below in range.
  if (name.size() < 5 || name.size() > 80) return false;
  const std::string ext = name.substr(name.size() - 4);
  if (ext != ".jpg" && ext != ".png") return false;
  // Only the part before the extension is tested, so a second dot or a slash there is refused:
  // "a.b.png" fails.
  return std::all_of(name.begin(), name.end() - 4, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

}  // namespace devserver
