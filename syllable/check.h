// The syllable check: can a word be cut into tokens of the ONC
// description so that the cut divides into syllables by the patterns?
#ifndef SUITE_SYLLABLE_CHECK_H_
#define SUITE_SYLLABLE_CHECK_H_

#include "syllable/onc.h"

namespace syllable {

// A cut holds at most this many tokens; a word that only a longer cut
// could cover is not divisible.
constexpr int kMaxCutTokens = 49;

// 1 when word divides into syllables, 0 when not.  The empty word divides.
int check_syllables(const onc_description& onc, const char* word);

}  // namespace syllable

#endif  // SUITE_SYLLABLE_CHECK_H_
