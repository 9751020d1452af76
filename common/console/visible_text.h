// Text from a file or an answer shown on a terminal: no byte of it may
// act on the terminal as a control sequence (retitle it, clear it, move
// the cursor).  Control characters are shown in caret form instead: the
// C0 controls other than tab and line feed as ^@ to ^_, DEL as ^?, and
// the C1 controls (bytes 128-159 on their own, or their UTF-8 forms) as
// M-^@ to M-^_.  Every other byte, and every other UTF-8 sequence, goes
// out as it is.  Files keep their bytes: this is for terminals only.
#ifndef SUITE_COMMON_CONSOLE_VISIBLE_TEXT_H_
#define SUITE_COMMON_CONSOLE_VISIBLE_TEXT_H_

#include <cstddef>
#include <string>

#include "common/console/stream.h"

namespace console {

// Writes count bytes to out, in the visible form when out is the
// terminal and unchanged otherwise.
void put_visible(Stream& out, const char* bytes, size_t count);
void put_visible(Stream& out, const char* text);
// The same followed by a line feed (a report's line): a short line to a
// file of LF line ends goes in as one copy.
void put_visible_line(Stream& out, const char* bytes, size_t count);

// The text as put_visible would show it on out: the visible form when out
// is the terminal, the text itself otherwise (for a name in a message).
std::string shown_on(const Stream& out, const char* text);

// How many more characters the visible form of the first count bytes has
// than the bytes themselves (so that a caret can stand under the byte it
// points at).
long visible_extra(const char* bytes, size_t count);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_VISIBLE_TEXT_H_
