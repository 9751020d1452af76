// HYPHEN's change table: a pair file whose every change is filed in the
// trie with the match type the user chose, and the match characters that
// carry the type in each change's value.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_TABLE_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_TABLE_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/pool.h"
#include "programs/hyphen/change_word.h"

namespace hyphen {

// The match types as the user chooses them.  Or-ed with a key's anchors
// (kAnchorEnd, kAnchorStart) they index kMatchCharacters.
constexpr int kMatchAnywhere = 0;
constexpr int kMatchAtEnd = 1;
constexpr int kMatchAtStart = 2;
constexpr int kMatchWholeWord = 3;
constexpr int kAnchorEnd = 1;    // the key ends with a blank
constexpr int kAnchorStart = 2;  // the key begins with a blank

// The first byte of a change's value: where the change applies.
constexpr char kAnywhereCharacter = ' ';
constexpr char kAtEndCharacter = 'a';
constexpr char kAtStartCharacter = 'b';
constexpr char kWholeWordCharacter = 'c';
constexpr char kMatchCharacters[] = {kAnywhereCharacter, kAtEndCharacter, kAtStartCharacter,
                                     kWholeWordCharacter, '\0'};

// The longest replacement a change may hold.
constexpr int kMaxReplacement = kReplacementCharacters;

// Files every change of the table under root and gives their number.  The
// value is the match character (the match type with the key's blanks as
// anchors, which are taken off the key) followed by the second text.  A
// change whose second text is longer than kMaxReplacement is left out
// with a warning.  A pair line that lacks a quote ends the program with
// exit code 1.
int32_t load_change_table(console::Stream& file, text::PoolAddress root, int trie_levels,
                          int match_type);

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_TABLE_H_
