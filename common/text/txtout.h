// Writes word records back to a text, with the capitals of each word put
// back as they were read.
#ifndef SUITE_COMMON_TEXT_TXTOUT_H_
#define SUITE_COMMON_TEXT_TXTOUT_H_

#include "common/console/stream.h"
#include "common/text/wordstream.h"

namespace text {

// Changes word in place: capitalised makes its first ASCII letter a
// capital, all_capitals every small ASCII letter; lower leaves it alone.
void restore_capitals(char* word, CaseCode case_code);

// Writes record (marker, word, after) through the text layer: a word
// the program left alone as it was read, a changed one with the capitals
// of its case code, then checks out for a write error; after one
// the file output_name is closed and deleted and the program ends through
// its fatal end ("TXTOUT").
void TXTOUT(console::Stream& out, WordRecord& record, const char* output_name);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_TXTOUT_H_
