// The setup dialogue of VORBEX and QUIMAL: the banner, the memory pool,
// and every setting of the run in a fixed order, each loaded as soon as
// its answer is read.  The answers come from the console, a redirected
// standard input, or a setup file of prepared answers named in the first
// question.
#ifndef SUITE_CORRECT_SETUP_H_
#define SUITE_CORRECT_SETUP_H_

#include "common/console/console.h"
#include "common/console/ufopen.h"
#include "correct/settings.h"

namespace correct {

// A setup file line holds 79 characters whatever their bytes: the room of
// an answer and of a file name (console::bytes_for).
constexpr int kSetupLineSize = console::kNameSize;
static_assert(kSetupLineSize == console::kAnswerSize);

struct CorrectionRun;



// The whole dialogue, ended by identify_terminal() and the status
// header.  It also installs the
// correction programs' fatal end and break dialogue.
CorrectionRun& setup_dialogue(Program program);

// The questions alone, without the terminal (tests).
void setup_questions(Program program);

// 1 with the next line of the setup file in buffer (kSetupLineSize bytes,
// line feed cut), 0 when the question is to be asked.  When the file has
// run out it reports "\nRead error on set-up", closes the file and gives 0
// from then on.
int setup_answer(char* buffer);

}  // namespace correct

#endif  // SUITE_CORRECT_SETUP_H_
