#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace devserver {

// The Content-Type a file of the browser build is served with, from its name.
std::string_view WebMimeType(std::string_view path);

// The file under `root` a request path names: "/" and a folder give its index.html; a path
// that leaves the root (a ".." part, a backslash, a NUL) gives none.
std::optional<std::string> WebFileFor(const std::string& root, std::string_view path);

// Serves the files under `root` at "/", beside the backend's own routes (registered first, so
// those win): the right types, the cross-origin isolation the page's threads need, and a
// file's ".gz" beside it when the browser takes gzip (text is packed as it goes out instead).
void InstallWebRoot(httplib::Server& http, const std::string& root);

}  // namespace devserver
