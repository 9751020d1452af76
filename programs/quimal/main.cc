// QUIMAL: interactive spelling correction by word lists.
#include "common/console/command_line.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/driver.h"
#include "correct/setup.h"

namespace {

// Handed to answer_command_line before the dialogue begins; nothing else in main uses it.
const console::ProgramAbout kAbout = {
    "quimal", "SPELLING CORRECTION  Version 2.0 (16-Jan-87)",
    "quimal corrects standard format texts at the terminal: each word that is\n"
    "neither an exception nor an auto-correction is shown in its context and\n"
    "corrected in a one-line editor; corrections can be kept as auto-corrections\n"
    "and accepted words as exceptions.\n",
    "The corrected text goes to the file named at \"Output file:\" (by default the\n"
    "input's name with .spl).  The correction screen needs a terminal.\n"};

}  // namespace

// The setup dialogue comes first because it gives the run that correct_files works on. That run is
// held by reference, not copied, so both calls deal with the same object. The newline goes out
// once the correction has returned, ahead of the call that ends the run.
int main(int argc, char** argv) {
  console::answer_command_line(argc, argv, kAbout);
  correct::CorrectionRun& run = correct::setup_dialogue(correct::Program::quimal);
  correct::correct_files(run);
  console::message_stream().put_raw('\n');
  console::end_run(false);
}
