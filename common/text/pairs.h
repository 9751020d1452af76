// Pair files: lines holding two quoted texts, a key and its value.  The
// auto-correction files of the correction programs and the change tables
// of HYPHEN are pair files.
#ifndef SUITE_COMMON_TEXT_PAIRS_H_
#define SUITE_COMMON_TEXT_PAIRS_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/pool.h"
#include "common/text/unicode.h"

namespace text {

// Each text of a pair holds 99 characters, and a line 199 with its line
// end, whatever their bytes; the buffers (sizes in bytes) have room for
// that many of the longest UTF-8 sequence.
constexpr int kPairTextCharacters = 99;
constexpr int kPairLineCharacters = 199;
constexpr int kPairTextSize = (kPairTextCharacters + 1) * unicode::max_sequence;
constexpr int kPairLineSize = (kPairLineCharacters + 1) * unicode::max_sequence;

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
