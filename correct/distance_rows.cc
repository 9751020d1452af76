/*
 * Fills a flat edit-distance table one row per depth, each from the one or two rows above, so
 * words sharing a prefix reuse its rows.
 */
#include "correct/distance_rows.h"

#include <algorithm>

namespace correct {

DistanceRows::DistanceRows(std::u32string_view query, int max_depth)
    : query_(query),
      width_(query.size() + 1),
      max_depth_(max_depth),
      rows_((static_cast<size_t>(max_depth) + 1) * width_),
      prefix_(static_cast<size_t>(max_depth) + 1, U'\0') {
  for (size_t j = 0; j < width_; ++j) rows_[j] = static_cast<int>(j);
}

int DistanceRows::enter(int depth, char32_t c) {
  prefix_[static_cast<size_t>(depth)] = c;
  int* row = &rows_[static_cast<size_t>(depth) * width_];
  const int* above = row - width_;
  // Depth 1 has no row two above; the subtraction would leave the table.
  const int* two_above = depth >= 2 ? above - width_ : nullptr;
  char32_t before = depth >= 2 ? prefix_[static_cast<size_t>(depth) - 1] : U'\0';
  row[0] = depth;
  int smallest = depth;
  for (size_t j = 1; j < width_; ++j) {
    int cost = query_[j - 1] == c ? 0 : 1;
    int value = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
    // Query "ab", word "ba": at depth 2, j = 2 the other edits give 2, the swap two_above[0] + 1 =
    // 1.
    if (two_above && j >= 2 && query_[j - 2] == c && query_[j - 1] == before && cost)
      value = std::min(value, two_above[j - 2] + 1);
    row[j] = value;
    smallest = std::min(smallest, value);
  }
  return smallest;
}

int restricted_distance(std::u32string_view a, std::u32string_view b) {
  DistanceRows rows(b, static_cast<int>(a.size()));
  // Depths start at 1, keeping row 0 for the empty prefix; an empty a thus gives b's length.
  for (size_t i = 0; i < a.size(); ++i) rows.enter(static_cast<int>(i) + 1, a[i]);
  return rows.distance(static_cast<int>(a.size()));
}

}  // namespace correct
