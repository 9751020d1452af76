// The file loop of VORBEX and QUIMAL.  The run's two early ends are in
// run_ends.h.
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

}  // namespace correct

#endif  // SUITE_CORRECT_DRIVER_H_
