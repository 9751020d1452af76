// Pair files: lines holding two quoted texts, a key and its value.  The
// auto-correction files of the correction programs and the change tables
// of HYPHEN are pair files.
#ifndef SUITE_COMMON_TEXT_PAIRS_H_
#define SUITE_COMMON_TEXT_PAIRS_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/pool.h"

namespace text {

constexpr int kPairTextSize = 100;  // each text of a pair: 99 characters
constexpr int kPairLineSize = 200;  // a line: 199 characters with its line end
// The longest replacement a change table may hold (HYPHEN's buffer).
constexpr int kMaxReplacement = 39;
constexpr int kNoMatchType = -1;

// Reads the next pair into key and value (kPairTextSize bytes each).
// Gives 0 with both filled, or -1 at the end of the table.  A text longer
// than 99 characters keeps its first 99.  A pair line that lacks a quote
// ends the program with exit code 1.
int read_pair(console::Stream& file, char* key, char* value);

// Files every pair of the table under root and gives their number.  With
// kNoMatchType the value is the second text; with a match type 0 to 3 it
// is the match character (" abc", with the key's blanks as anchors)
// followed by the second text, and a pair whose second text is longer
// than kMaxReplacement is left out with a warning.
int32_t load_pairs(console::Stream& file, PoolAddress root, int trie_levels, int match_type);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_PAIRS_H_
