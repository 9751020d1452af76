// The setup file of a correction run: the file of prepared answers named
// in the setup dialogue's first question.
#ifndef SUITE_CORRECT_SETUP_FILE_H_
#define SUITE_CORRECT_SETUP_FILE_H_

#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace correct {

// The file of prepared answers: open from the first question until the
// dialogue ends or the file runs out; its name is empty then.
struct SetupFile {
  char name[console::kNameSize] = {};
  console::Stream* stream = nullptr;
};

// The run's setup file (kept in the correction run, correction_run.h).
SetupFile& setup_file();

}  // namespace correct

#endif  // SUITE_CORRECT_SETUP_FILE_H_
