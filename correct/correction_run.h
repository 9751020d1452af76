// The state of one correction run of VORBEX or QUIMAL, in one object: its
// settings and VORBEX's ONC description, its word lists, what the status
// line shows, its suggestions, the setup file and the file being
// corrected.  The setup
// dialogue makes it ready and gives it to the program, which passes it to
// correct_files; the file loop passes it on by reference.
//
// A program has one run.  The fatal end and the break end, which may
// come at any point of it, reach it through correction_run(), the one
// place it is kept; the list, setup and status-line units reach the
// parts they keep (word_lists(), settings(), status_counters()) there
// too: their accessors are defined with the run (correction_run.cc), so
// that those units need not include this header.  The other deliberate
// globals of the correction programs are the
// screen in use (terminal.h) and the answer buffer (keyboard_input.h),
// which those ends use as well.
#ifndef SUITE_CORRECT_CORRECTION_RUN_H_
#define SUITE_CORRECT_CORRECTION_RUN_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/pairs.h"
#include "common/text/wordstream.h"
#include "correct/lists.h"
#include "correct/run_suggestions.h"
#include "correct/settings.h"
#include "correct/setup_file.h"
#include "correct/status_line.h"
#include "syllable/changes.h"
#include "syllable/onc.h"

namespace correct {

// The file being corrected.  input and output are open only while a file
// is being corrected.
struct FileInHand {
  console::Stream* input = nullptr;
  console::Stream* output = nullptr;
  char input_name[console::kNameSize] = {};  // shown without its extension
  char output_name[console::kNameSize] = {};
  // The record in hand; the break dialogue writes it before the rest of
  // the input.
  text::WordRecord record;
  int32_t words_read = 0;  // over every file of the run
};

// Receives the replacement of an auto-correction or the word being
// corrected.  Room for any word of a record and any replacement of a
// pair file (99 characters whatever their bytes).
constexpr int kCorrectionBufferSize = text::record_bytes;
static_assert(kCorrectionBufferSize >= text::kPairTextSize);

struct CorrectionRun {
  CorrectionRun() { onc.tokens.attach(&onc_storage); }
  CorrectionRun(const CorrectionRun&) = delete;
  CorrectionRun& operator=(const CorrectionRun&) = delete;

  Settings settings;
  // VORBEX's ONC description, in token storage of VORBEX's size.
  syllable::TokenStorage<kVorbexOncTextSpace, kVorbexOncTokenSlots> onc_storage;
  syllable::onc_description onc;
  WordLists lists;
  StatusShown status;
  RunSuggestions suggestions;
  SetupFile setup_file;
  FileInHand file;
  // The word check's buffers: the correction, and the word as respelt by
  // the change table.
  char correction[kCorrectionBufferSize] = {};
  char respelt[syllable::kWordSize] = {};
};

// The program's run.
CorrectionRun& correction_run();

}  // namespace correct

#endif  // SUITE_CORRECT_CORRECTION_RUN_H_
