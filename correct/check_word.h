// The word check of the correction programs: what is written in place of
// a word chosen for checking, and the dialogue when the word is suspect
// or has an auto-correction.  VORBEX suspects a word that its syllable
// check rejects (after respelling by the change table); QUIMAL every word
// that the trie does not hold.
#ifndef SUITE_CORRECT_CHECK_WORD_H_
#define SUITE_CORRECT_CHECK_WORD_H_

#include "common/console/stream.h"
#include "common/text/wordstream.h"
#include "correct/correction_run.h"

namespace correct {

// The run's correction buffer (CorrectionRun::correction).
char* correction_buffer();

// The word to write in place of record's word: the record's own word or
// correction_buffer().  The record is not changed.  It reads the run's
// settings, ONC description and lists (the lists gain the entries the
// user adds) and raises the status line's counters.  in, the input
// record was read from, is only read (and put back) to show the text
// that follows the word.
char* check_word(CorrectionRun& run, const text::WordRecord& record, console::Stream& in);

// Draws the context area: record with its word in reverse video, the
// lines before it that the record holds and the text that follows it in
// in.  The input is left exactly where it was.
void show_context(const text::WordRecord& record, console::Stream& in);

}  // namespace correct

#endif  // SUITE_CORRECT_CHECK_WORD_H_
