// Writes word records back to a text, with the capitals of each word put
// back as they were read.
#ifndef SUITE_COMMON_TEXT_TXTOUT_H_
#define SUITE_COMMON_TEXT_TXTOUT_H_

#include "common/console/stream.h"
#include "common/text/letter_case.h"
#include "common/text/wordstream.h"

namespace text {

// Writes record (marker, word, after): a word the program left alone as
// it was read, a changed one in NFC with the capitals of its case code.
// The pieces of a UTF-8 text go out byte for byte; those of an old 8-bit
// text through the text layer, whose line ends are the output's.  Then
// checks out for a write error; after one the file output_name is closed
// and deleted and the program ends through its fatal end ("TXTOUT").
void TXTOUT(console::Stream& out, WordRecord& record, const char* output_name);

// Writes count bytes of a text as they stand; on the terminal (an output
// named "con") its control characters are shown in caret form, its line
// ends kept.  TXTOUT writes its pieces so too.
void put_text_bytes(console::Stream& out, const char* bytes, size_t count);

// Makes the line ends of a text written from in those of in: its first
// line end decides for the whole output.
void take_line_ends(console::Stream& out, console::Stream& in);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_TXTOUT_H_
