// Opening files with retry, overwrite question and device checks; output
// error handling.  The program's ends are in program_end.h.
#ifndef SUITE_COMMON_CONSOLE_UFOPEN_H_
#define SUITE_COMMON_CONSOLE_UFOPEN_H_

#include "common/console/stream.h"

namespace console {

constexpr int kNameSize = 80;  // file name buffers (79 usable)

// Opens name (an 80-character buffer, or nullptr, or empty) in mode "r",
// "w" or "a".  Asks for a name when none is given, asks again at the
// console until a file opens, and writes the name finally opened back
// into the caller's buffer.  Never returns without a stream.  A name that
// cannot be opened is asked again with the system's reason; so is an
// input named "-" (the standard input carries the answers) and an output
// that names a file this run has read.
Stream* ufopen(char* name, const char* mode);
// ufopen(name, "w") for a report or text output that may go down a pipe:
// the name "-" (given, or typed at a retry) is the standard output.
Stream* ufopen_output(char* name);

// 1 when writing to name may go ahead, 0 when the user refused.
int overwrite_ok(const char* name);

// Deletes the output file called name, which is not to be taken for a
// finished one.  A name that stands for a device is left alone.
void delete_output_file(const char* name);

// Returns only when the stream has no write error; otherwise closes the
// stream, deletes the file and ends through the program's fatal end with
// "%s deleted\n".
void check_output(Stream* stream, const char* facility, const char* name);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_UFOPEN_H_
