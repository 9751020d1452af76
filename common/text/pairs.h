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

// Reads the next pair into key and value (kPairTextSize bytes each).
// Gives 0 with both filled, or -1 at the end of the table.  A text longer
// than 99 characters keeps its first 99.  A pair line that lacks a quote
// ends the program with exit code 1.
int read_pair(console::Stream& file, char* key, char* value);

// Files every pair of the table under its first text, with a copy of the
// second as its value, and gives their number.  (HYPHEN files its change
// tables its own way, with read_pair.)
int32_t load_pairs(console::Stream& file, PoolAddress root, int trie_levels);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_PAIRS_H_
