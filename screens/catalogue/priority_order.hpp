#pragma once
// The order in which tiles of categories and subcategories are shown.

#include <algorithm>
#include <vector>

namespace screens {

// By ascending priority; records of equal priority keep their list order. Every record is kept,
// whatever its priority.
template <class Ref>
std::vector<Ref> OrderByPriority(const std::vector<Ref>& records) {
  std::vector<Ref> ordered;
  ordered.reserve(records.size());
  for (const Ref& r : records)
    if (r) ordered.push_back(r);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Ref& a, const Ref& b) { return a->priority < b->priority; });
  return ordered;
}

}  // namespace screens
