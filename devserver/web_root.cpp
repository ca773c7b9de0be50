/*
 * Answers GET requests with files from one folder on disk. The handler turns the request path into
 * a file path, checks that a regular file is there, picks the type from the name and sends either
 * the file or the packed copy beside it. Path cleaning works on text and looks at the disk just to
 * spot folders, so whether the file exists is left to the handler.
 */
#include "devserver/web_root.hpp"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace devserver {
namespace {

namespace fs = std::filesystem;

struct TypeOf {
  std::string_view extension;
  std::string_view type;
};
constexpr TypeOf kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".json", "application/json; charset=utf-8"},
    {".webmanifest", "application/manifest+json; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".txt", "text/plain; charset=utf-8"},
};

// False when the file cannot be opened or the stream goes bad while reading; an empty file is a
// success with an empty `out`. Earlier contents of `out` are replaced, so a second call may reuse
// the same string.
bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The HTTP library gzips text replies itself for a browser that takes gzip; a .gz of such a
// file would be packed twice.
bool PackedOnTheFly(std::string_view type) {
  return type.starts_with("text/") || type == "image/svg+xml";
}

bool TakesGzip(const httplib::Request& req) {
  return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

}  // namespace

// The suffix includes its dot, so "a.json" does not match ".js" and the table order does not
// matter. Matching is case-sensitive. The result points at string literals and stays valid after
// the call.
std::string_view WebMimeType(std::string_view path) {
  for (const TypeOf& t : kTypes)
    if (path.ends_with(t.extension)) return t.type;
  return "application/octet-stream";
}

std::optional<std::string> WebFileFor(const std::string& root, std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string relative;
  std::size_t start = 1;
  // With "/" alone, start equals the size, so the loop runs once on an empty part and leaves
  // `relative` empty. "/a//b/./c" becomes "a/b/c".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    // Refused rather than resolved, so "/a/../b" gives none even though it would stay inside the
    // root.
    if (part == "..") return std::nullopt;
    if (part.find('\\') != std::string_view::npos || part.find('\0') != std::string_view::npos)
      return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!relative.empty()) relative += '/';
      relative += part;
    }
    start = end + 1;
  }
  std::string file = root + "/" + relative;
  // With an error code, a path that is missing gives false here instead of throwing.
  std::error_code ec;
  if (relative.empty() || fs::is_directory(file, ec))
    file += (relative.empty() ? "" : "/") + std::string("index.html");
  return file;
}

void InstallWebRoot(httplib::Server& http, const std::string& root) {
  // `root` is captured by copy because the handler runs long after this call has returned.
  http.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
    // The page's threads share memory, which browsers allow only to an isolated page.
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    res.set_header("Cross-Origin-Resource-Policy", "same-origin");
    // Always asked again: the service worker keeps the files for offline visits.
    res.set_header("Cache-Control", "no-cache");
    const std::optional<std::string> file = WebFileFor(root, req.path);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    std::string body;
    const std::string gz = *file + ".gz";
    // The type comes from the name without ".gz", so a packed "app.wasm.gz" still goes out as
    // application/wasm.
    const std::string_view type = WebMimeType(*file);
    // If the packed copy cannot be read, the chain falls through to the plain file, and the
    // encoding header is not set.
    if (!PackedOnTheFly(type) && TakesGzip(req) && fs::is_regular_file(gz, ec) &&
        ReadWhole(gz, body)) {
      res.set_header("Content-Encoding", "gzip");
      res.set_header("Vary", "Accept-Encoding");
    } else if (!ReadWhole(*file, body)) {
      res.status = 500;
      res.set_content("cannot read the file\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_content(std::move(body), std::string(type));
  });
}

}  // namespace devserver
