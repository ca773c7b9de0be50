#pragma once
// The program finds its layouts, pictures and navigation graph beside itself, in
// ../share/paseo/assets from the directory it runs from: the installed tree and the build tree
// (where the configure step links it to the sources' assets) have the same shape, so neither the
// working directory nor the place the sources were built in matters.

#include <string>

namespace app {

// ../share/paseo/assets from the running program's directory.
std::string AssetDirectoryBesideProgram();
// That directory when it holds the navigation graph, else empty.
std::string FindAssetDirectory();

}  // namespace app
