#pragma once

#include <string>

namespace bench {

// A GETPLACESBYCATEGORY reply of `count` places shaped like the development backend's: the same
// members in the same order, texts of the same lengths, a mix of packages and place types.
std::string PlacesByCategoryReply(int count);

}  // namespace bench
