#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace core {

// A decoded picture held by a record, or nothing. Shared, since a list entry and a selection may
// show the same record's picture.
using Picture = std::shared_ptr<engine::Texture>;

}  // namespace core
