// The two early ends of a correction run: the fatal end and the break
// dialogue after a Ctrl-C.  Both may come at any point of the run, so
// they reach the run through correction_run() (correction_run.h).
#ifndef SUITE_CORRECT_RUN_ENDS_H_
#define SUITE_CORRECT_RUN_ENDS_H_

namespace correct {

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

#endif  // SUITE_CORRECT_RUN_ENDS_H_
