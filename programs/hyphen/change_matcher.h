// HYPHEN's change table in a flat form, built once from the loaded trie,
// for matching every word of a text.
//
// At a position of the word the changes that can apply are those whose
// whole key begins the rest of the word; the walk down the trie examines
// exactly those, each at the node where the trie keeps it.  Here the keys
// are spelt out whole in a table of states, one row per key prefix and
// one column per character that occurs in some key, so that a step is
// one array read.  A state that ends a key holds, for each of the four
// cases (at the word's start or not, at its end or not), the replacement
// that wins there: the highest match character that applies, and between
// entries of the same character the one the trie's walk examines first.
// Matching then gives exactly what change_word gives with the trie.
//
// The table keeps its own copies of the replacements (cut to the
// replacement buffer, as change_word cuts them), so it does not depend on
// the pool once built; the pool and its figures are left as they are.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/text/pool.h"

namespace hyphen {

class ChangeMatcher {
 public:
  explicit ChangeMatcher(text::PoolAddress root);

  // What change_word gives for word with the trie the matcher was built
  // from: changed (kChangedWordSize bytes) holding the new word, or word.
  const char* change_word(const char* word, char* changed) const;

 private:
  static constexpr int32_t kNone = -1;

  // A state's row: the winners of the four cases (at the word's start * 2
  // + at its end; an index into replacements_, or kNone when no key ends
  // here or none of its entries applies in that case), then the next
  // state for each column; column 0 (a character in no key) and a
  // missing step hold 0, the start, which is no state's next.
  static constexpr size_t kCases = 4;
  const int32_t* row(int32_t state) const {
    return rows_.data() + static_cast<size_t>(state) * stride_;
  }

  uint8_t column_[256] = {};  // 0: the character is in no key
  size_t columns_ = 1;
  size_t stride_ = kCases + 1;
  std::vector<int32_t> rows_;
  std::vector<std::string> replacements_;
};

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_MATCHER_H_
