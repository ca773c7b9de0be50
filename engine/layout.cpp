#include "engine/layout.hpp"

namespace engine {

LoadResult LoadLayoutFile(World&, const std::string& path, const LayoutOptions&) {
  return {"layout loading is not built yet: " + path, {}};
}

LoadResult LoadLayoutText(World&, std::string_view, std::string_view file_name,
                          const LayoutOptions&) {
  return {"layout loading is not built yet: " + std::string(file_name), {}};
}

}  // namespace engine
