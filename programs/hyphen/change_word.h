// Applying a change table to one word: left to right, the longest change
// that applies at each position, never matching a replacement again.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_

#include "common/text/pool.h"

namespace hyphen {

constexpr int kChangedWordSize = 100;  // the changed word: 99 characters
constexpr int kReplacementSize = 40;   // one replacement: 39 characters

// Gives `changed` (kChangedWordSize bytes) holding the new word when at
// least one change applied, otherwise `word` itself.  A word whose new
// form would not fit 99 characters is left as it is (gives `word`).
const char* change_word(const char* word, char* changed, text::PoolAddress root);

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_WORD_H_
