/*
 * Resolves the running executable's link to an absolute path and accepts the assets directory only
 * when navigation.json is a regular file in it.
 */
#include "app/asset_directory.hpp"

#include <filesystem>

namespace app {

namespace fs = std::filesystem;

std::string AssetDirectoryBesideProgram() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // /opt/x/bin/paseo becomes /opt/x, then /opt/x/share/paseo/assets.
  return (program.parent_path().parent_path() / "share/paseo/assets").lexically_normal().string();
}

std::string FindAssetDirectory() {
  std::string dir = AssetDirectoryBesideProgram();
  std::error_code ec;
  if (dir.empty() || !fs::is_regular_file(fs::path(dir) / "navigation.json", ec)) return {};
  return dir;
}

}  // namespace app
