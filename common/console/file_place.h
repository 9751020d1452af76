// Where in a file its reader stopped, for the line after a message about
// a fault found while a file was loaded (an ONC description, a change
// table, a pair file, a delimiter file, a setup file).
#ifndef SUITE_COMMON_CONSOLE_FILE_PLACE_H_
#define SUITE_COMMON_CONSOLE_FILE_PLACE_H_

#include <string>

#include "common/console/stream.h"

namespace console {

// "(at line N of NAME)": the line that holds the last byte read from the
// stream, counted from 1; "(in NAME)" when the stream cannot tell its
// position (a pipe, the console).  Empty for a stream without a name.
// The stream itself is not moved: the lines are counted in a second
// reading of the file.
std::string file_place(Stream& stream);

// Writes a line feed and file_place(stream) to the message stream, when
// there is a place to tell.
void show_file_place(Stream& stream);

// The message followed, on the next line, by the file's place: the text
// for a program's fatal end.
std::string with_file_place(const char* message, Stream& stream);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_FILE_PLACE_H_
