// The words after a program's name.  The dialogue takes nothing from the
// command line; only "--help" and "--version" are answered, on the
// standard output, before any question is asked.
#ifndef SUITE_COMMON_CONSOLE_COMMAND_LINE_H_
#define SUITE_COMMON_CONSOLE_COMMAND_LINE_H_

namespace console {

// What --help and --version say of one program.
struct ProgramAbout {
  const char* name;      // "dresko": the command and its manual page
  const char* banner;    // the program's own title line, with its version
  const char* purpose;   // what the program does, lines ending in "\n"
  const char* outputs;   // where its results go, lines ending in "\n"
};

// When a word after the program name is "--help" or "--version" (the
// first of the two decides), writes the usage or the version to the
// standard output and ends the program with exit code 0.  Returns
// otherwise: every other word is ignored.
void answer_command_line(int argc, const char* const* argv, const ProgramAbout& about);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_COMMAND_LINE_H_
