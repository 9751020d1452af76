// A suspect's line of DRESKO's report, for a word of ASCII: its capitals
// put back where its small letters lie, as text::with_capitals puts them
// back (there: capitals of Unicode, then NFC; on ASCII the same letters).
#ifndef SUITE_PROGRAMS_DRESKO_REPORT_LINE_H_
#define SUITE_PROGRAMS_DRESKO_REPORT_LINE_H_

#include <cstddef>

#include "common/text/letter_case.h"

namespace dresko {

// The word of ASCII (length bytes) in small letters given the capitals of
// case_code, in place: capitalised makes its first letter a capital,
// all_capitals every letter; lower leaves it as it is.
void put_ascii_capitals(char* word, size_t length, text::CaseCode case_code);

}  // namespace dresko

#endif  // SUITE_PROGRAMS_DRESKO_REPORT_LINE_H_
