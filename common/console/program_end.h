// Every way a program of the suite ends, and the hooks through which a
// program (or a test) chooses the form of an end.
//
// Who calls which end, and the exit code it gives:
//
//   end                     called by                                     code
//   ----------------------  --------------------------------------------  ----
//   end_program (code)      every end below, last of all; DELCHK, DRESKO  code
//                           and HYPHEN after their final pause; ufopen
//                           with no console to ask a new name at (1); a
//                           pair line lacking a quote (1); DELCHK,
//                           DRESKO and HYPHEN when an input text could
//                           not be read to its end (2); a Ctrl-C
//                           whose break end returns (1); --help and
//                           --version (0, or 1 when not written); a
//                           code 0 becomes 2 when an output was put in
//                           place but its folder could not be pushed
//                           onto the disk (an_output_may_not_last)
//   end_run (fatal)         VORBEX and QUIMAL at the end of the run, and  0, 1
//                           their break end (0); the fatal ends of
//                           VORBEX, QUIMAL and HYPHEN, and a correction
//                           run without a terminal (1): the reinsert-disk
//                           pause, then end_program
//   end_pause (console)     DRESKO and HYPHEN before end_program (0);     -
//                           it returns
//   fatal_end (format, a)   library code on a fatal error (ALLOC, ONC,    as
//                           TXTOUT, check_output, the seek of the         below
//                           context): goes to the installed fatal end
//     fatal_exit            HYPHEN's fatal end: the message, end_run      1
//     correct::fatal_exit_with_lists
//                           VORBEX's and QUIMAL's: the message on the     1
//                           screen, the offer to save the lists, end_run
//     DRESKO's own          "\n?DRESKO-%s\n", end_program                 8
//     none installed        the message, end_program                      1
//   break_end ()            a Ctrl-C typed at a key or an answer of the   as
//                           correction run: goes to the installed one     below
//     correct::break_dialogue
//                           the file in hand and the lists offered for    0
//                           saving, end_run
//     none, or it returns   end_program                                   1
//   (termination signal)    the platform ends the process as the signal   -
//                           would, after the terminal is put back; also
//                           a write to a pipe whose reader has gone
//                           (SIGPIPE)
//
// The installed ends are the only program-wide state here: each is one
// pointer, set once at start by the program (tests and fuzz targets
// install their own, which throw, so that an end reached by library code
// comes back to them).
#ifndef SUITE_COMMON_CONSOLE_PROGRAM_END_H_
#define SUITE_COMMON_CONSOLE_PROGRAM_END_H_

namespace console {

// Flushes and closes every stream, then ends the process with the code.
// Outputs still open are put in place only with code 0: a fatal end never
// leaves a part of an output under its name.
[[noreturn]] void end_program(int code);
// The same, where the outputs still open hold only whole results (an end
// between two files): they are put in place whatever the code.
[[noreturn]] void end_program_keeping_outputs(int code);

// The reinsert-disk pause and the end with exit code 1 (fatal) or 0.
// The pause waits only where its question can be seen (the message
// stream is the terminal).
[[noreturn]] void end_run(bool fatal);

// The final pause of DRESKO ("con") and HYPHEN ("CON"); returns after
// RETURN was pressed at the console, or at once where the question
// cannot be seen.
void end_pause(const char* console_name);

// The program's fatal end.  Library code ends through fatal_end(); each
// program installs its own form at start.  The format holds at most one
// "%s".
using FatalEnd = void (*)(const char* format, const char* argument);
void install_fatal_end(FatalEnd end);
[[noreturn]] void fatal_end(const char* format, const char* argument);

// The plain fatal end (HYPHEN's): writes format filled with argument,
// then end_run(true).
[[noreturn]] void fatal_exit(const char* format, const char* argument);

// The end of a Ctrl-C typed at a key or an answer of the correction run.
// The installed form must end the program; if it returns, or none is
// installed, the program ends with exit code 1.
using BreakEnd = void (*)();
void install_break_end(BreakEnd end);
[[noreturn]] void break_end();

// Called first by end_program when installed (tests and fuzz targets).
using ProgramEnd = void (*)(int code);
void install_program_end(ProgramEnd end);

// Switches the keyboard interruption off (on) or back to the default.
void break_guard(bool on);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_PROGRAM_END_H_
