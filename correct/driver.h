// The file loop of VORBEX and QUIMAL, and the two early ends of a run:
// the fatal end and the break dialogue after a Ctrl-C.
#ifndef SUITE_CORRECT_DRIVER_H_
#define SUITE_CORRECT_DRIVER_H_

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/correction_run.h"

namespace correct {

// Corrects one input file after another until the next-file question is
// answered with an empty line.
void correct_files(CorrectionRun& run);

// The default output name for an input name: its base name cut at its
// first "." and followed by ".spl" (console::default_output_name; a long
// base is cut so that ".spl" always fits).  The input name itself is cut
// at the same "." (output holds console::kNameSize bytes).
void default_output_name(char* input_name, char* output);

// The correction programs' fatal end (installed with
// console::install_fatal_end): the message on a cleared screen, the offer
// to save the lists, then end_run with exit code 1.
[[noreturn]] void fatal_exit_with_lists(const char* format, const char* argument);

// Reached on a Ctrl-C at a key or an answer of the correction run: offers
// to save the file in hand, then the lists; ends with exit code 0.
[[noreturn]] void break_dialogue();

// Called once the terminal has been identified: from then on the ends of
// a run use the screen.
void screen_in_use();

}  // namespace correct

#endif  // SUITE_CORRECT_DRIVER_H_
