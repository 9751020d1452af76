// The plain syllable check: every cut tried depth first in token-number
// order, each divided by the syllable rules read straight off the token
// sequence.  Exponential on ambiguous words; kept for the tests and the
// benchmark as the yardstick of check_syllables.
#ifndef SUITE_TESTS_SUPPORT_SYLLABLE_REFERENCE_CHECK_H_
#define SUITE_TESTS_SUPPORT_SYLLABLE_REFERENCE_CHECK_H_

#include "syllable/onc.h"

namespace syllable {

int plain_check_syllables(const onc_description& onc, const char* word);

}  // namespace syllable

#endif  // SUITE_TESTS_SUPPORT_SYLLABLE_REFERENCE_CHECK_H_
