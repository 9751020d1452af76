// The restricted edit distance of one query word to words met a
// character at a time down a tree of prefixes: insertions, deletions,
// substitutions and swaps of two neighbouring characters, each counting
// one, no character edited twice.  Row d holds the distance of the
// query's prefixes to the word's prefix of d characters.
//
// Invariant: a row d, once entered, is right for the characters entered
// at depths 1 to d since the last entry at a depth of d or less; so a
// walk in any depth-first order may enter a node's row right after its
// parent's.  When every value of a row exceeds a limit, so does every
// value of every row below it (a swap reaches two rows back, but the row
// between then holds a value no greater), so the walk can leave the
// subtree.
#ifndef SUITE_CORRECT_DISTANCE_ROWS_H_
#define SUITE_CORRECT_DISTANCE_ROWS_H_

#include <string_view>
#include <vector>

#include "correct/word_letters.h"

namespace correct {

class DistanceRows {
 public:
  // Words longer than max_depth characters are never entered.
  DistanceRows(std::u32string_view query, int max_depth);

  // Enters character c at depth (1 to max_depth) and gives the smallest
  // value of its row.
  int enter(int depth, char32_t c);
  // The distance of the query to the word's prefix of depth characters.
  int distance(int depth) const { return rows_[static_cast<size_t>(depth) * width_ + width_ - 1]; }
  // The word's prefix of depth characters.
  std::u32string_view prefix(int depth) const { return {prefix_.data() + 1, static_cast<size_t>(depth)}; }
  int max_depth() const { return max_depth_; }

 private:
  Letters query_;
  size_t width_;  // query length + 1
  int max_depth_;
  std::vector<int> rows_;  // (max_depth + 1) rows of width_
  Letters prefix_;         // prefix_[d]: the character at depth d
};

// The same distance between two whole words.
int restricted_distance(std::u32string_view a, std::u32string_view b);

}  // namespace correct

#endif  // SUITE_CORRECT_DISTANCE_ROWS_H_
