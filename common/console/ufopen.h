// Opening files with retry, overwrite question and device checks; output
// error handling.  The program's ends are in program_end.h.
#ifndef SUITE_COMMON_CONSOLE_UFOPEN_H_
#define SUITE_COMMON_CONSOLE_UFOPEN_H_

#include "common/console/answer_room.h"
#include "common/console/stream.h"

namespace console {

// A file name holds 79 characters whatever their bytes (answer_room.h);
// its buffers are kNameSize bytes.  The system may refuse a name of that
// many bytes (a name too long for it is asked again with its reason), but
// no buffer below ever takes more than kNameSize.
constexpr int kNameCharacters = 79;
constexpr int kNameSize = bytes_for(kNameCharacters);

// Opens name (a kNameSize buffer, or nullptr, or empty) in mode "r",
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

// Closes an output that is not to be taken for a finished one: a new file
// is removed and the name keeps what it had; a file written in place is
// deleted.
void discard_output(Stream* stream, const char* name);

// The notices with which a failed output reaches the program's fatal
// end: the file is gone, or the file of that name keeps its earlier text.
extern const char kDeletedNotice[];  // "%s deleted\n"
extern const char kKeptNotice[];     // "%s left as it was\n"
bool is_output_error_notice(const char* format);

// Returns only when the stream has no write error; otherwise writes
// "\n?%s-F-Output file error (disk may be full) -- ", discards the output
// and ends through the program's fatal end with one of the notices.
void check_output(Stream* stream, const char* facility, const char* name);
// check_output, then the output is finished and put in place under its
// name (Stream::finish); a failure there ends the same way.
void finish_output(Stream* stream, const char* facility, const char* name);

// An output made from an input that could not be read to its end: it is
// discarded (see discard_output) with "\n%s-W-..." saying so.
void discard_cut_output(Stream* stream, const char* facility, const char* name);

// Returns only when the stream read its file without an error; otherwise
// writes "\n?INPUT-F-Read error -- ", closes the stream and ends through
// the program's fatal end with "%s could not be read to its end\n": a
// table or list read in part is never taken for the whole.
void check_input(Stream* stream, const char* name);

// The exit code of a run that went to its end but could not read one of
// its inputs to the end, so that a result is missing.
constexpr int kIncompleteRunExit = 2;

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_UFOPEN_H_
