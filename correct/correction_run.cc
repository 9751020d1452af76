#include "correct/correction_run.h"

namespace correct {

CorrectionRun& correction_run() {
  static CorrectionRun run;
  return run;
}

// The accessors of the parts of the run, for the units that keep them.
Settings& settings() { return correction_run().settings; }
syllable::onc_description& onc() { return correction_run().onc; }
WordLists& word_lists() { return correction_run().lists; }
StatusShown& status_shown() { return correction_run().status; }
SetupFile& setup_file() { return correction_run().setup_file; }
RunSuggestions& run_suggestions() { return correction_run().suggestions; }

void reset_settings(Program program) {
  CorrectionRun& run = correction_run();
  run.settings = Settings();
  run.settings.program = program;
  run.onc = syllable::onc_description();
  run.onc.tokens.attach(&run.onc_storage);
}

}  // namespace correct
