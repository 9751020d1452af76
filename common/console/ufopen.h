// Opening files with retry, overwrite question and device checks; output
// error handling; the program's ends and pauses.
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

// The reinsert-disk pause and the end with exit code 1 (fatal) or 0.
[[noreturn]] void end_run(bool fatal);

// The final pause of DRESKO ("con") and HYPHEN ("CON"); returns after
// RETURN was pressed at the console.
void end_pause(const char* console_name);

// Writes format filled with argument, then end_run(true).
[[noreturn]] void fatal_exit(const char* format, const char* argument);

// The program's fatal end.  Library code ends through fatal_end(); each
// program installs its own form at start (tests install theirs).  The
// format holds at most one "%s".
using FatalEnd = void (*)(const char* format, const char* argument);
void install_fatal_end(FatalEnd end);
[[noreturn]] void fatal_end(const char* format, const char* argument);

// Switches the keyboard interruption off (on) or back to the default.
void break_guard(bool on);

// Flushes and closes every stream, then ends the process with the code.
[[noreturn]] void end_program(int code);

// Called first by end_program when installed.  Tests and fuzz targets
// install one that throws, so that an end reached by library code (a
// malformed pair file, no console to ask at) comes back to them.
using ProgramEnd = void (*)(int code);
void install_program_end(ProgramEnd end);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_UFOPEN_H_
