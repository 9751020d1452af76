// The word lists of the correction programs: one auto-correction file of
// pairs and up to four exceptions files of accepted words.  Their entries
// live in the trie; the entries added during a run are also kept in lists
// of their own, newest first, so that they can be written out after each
// input file (update_lists).
//
// List nodes are pool records that link by pool addresses:
//   correction node (3 links): from, to, next
//   exception node  (2 links): word, next
// Each node holds its own pool copies of its texts.
#ifndef SUITE_CORRECT_LISTS_H_
#define SUITE_CORRECT_LISTS_H_

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/pool.h"

namespace correct {

constexpr int kExceptionFileSlots = 4;
constexpr int kExceptionLineSize = 100;  // a line of an exceptions file: 99 characters
constexpr unsigned kCorrectionNodeLinks = 3;
constexpr unsigned kExceptionNodeLinks = 2;

struct ExceptionFile {
  char name[console::kNameSize] = {};  // current name; empty in a slot not in use
  text::PoolAddress new_exceptions = 0;
};

struct WordLists {
  text::PoolAddress trie_root = 0;
  int trie_levels = 99;
  // Current name of the auto-correction file; empty when none was named.
  char correction_name[console::kNameSize] = {};
  text::PoolAddress new_corrections = 0;
  ExceptionFile exception_files[kExceptionFileSlots];
  int exception_file_count = 0;
};

// The run's lists.
WordLists& word_lists();
// Empties every name and list (the start of a run).
void reset_word_lists();

// Node fields.
inline text::PoolAddress correction_from(text::PoolAddress node) { return text::pool_link(node, 0); }
inline text::PoolAddress correction_to(text::PoolAddress node) { return text::pool_link(node, 1); }
inline text::PoolAddress correction_next(text::PoolAddress node) { return text::pool_link(node, 2); }
inline text::PoolAddress exception_word(text::PoolAddress node) { return text::pool_link(node, 0); }
inline text::PoolAddress exception_next(text::PoolAddress node) { return text::pool_link(node, 1); }

// A new auto-correction: a node at the head of new_corrections and a
// trie entry under from, each with copies of both texts.
void add_correction(const char* from, const char* to);
// A new exception for exceptions file `file` (from 0): a node at the head
// of its list and a trie entry without value under word.
void add_exception(int file, const char* word);

// Whether a pair can be written to an auto-correction file and read back
// as it is: the replacement is not empty and neither text holds a double
// quote.
bool correction_can_be_kept(const char* from, const char* to);
// Whether a word can be written to an exceptions file and read back as it
// is: it holds no blank or tab.
bool exception_can_be_kept(const char* word);

// The next word of an exceptions file into buffer (kExceptionLineSize
// bytes): 0 with the word, -1 at the end of the file.  Lines not beginning
// with one of the alphabetics are skipped; a word ends at the first blank,
// tab or line end; what a line holds beyond 99 characters is dropped.
int read_exception(console::Stream& in, char* buffer);

// Loads exceptions file i (from 0; its name is in the slot) into the trie
// and reports "\nLoaded %d exceptions from file %d".
void load_exceptions(int i);

// True when a list file is named and its list of new entries is not
// empty, for the auto-correction file or any exceptions file.
bool lists_have_new_entries();

// The dialogue after each input file (and before an early end) that
// offers to write the new entries.
void update_lists();

// The pieces of the dialogue.
void save_new_corrections();
void merge_corrections();
void save_new_exceptions(int i);
void merge_exceptions(int i);

// Writes the new auto-corrections to target (named target_name), and
// closes target.  With old_file (which is closed) they go where its text
// ends, before a line beginning with "%" or a Ctrl-Z, and the rest of it
// follows them unchanged.  Each pair written leaves the list; on a write error a warning
// is shown and the pairs not written stay in the list.  When everything
// was written, target_name becomes the current name and it gives true.
bool write_corrections(console::Stream* old_file, console::Stream* target,
                       const char* target_name);
// Appends the new pairs to the auto-correction file called name; a file
// whose text ends earlier (at a "%" line or a Ctrl-Z) gets them where its
// text ends instead, in a copy that replaces it once everything is
// written.
void append_corrections(char* name);
// The same for exceptions file i (whose text ends only at a Ctrl-Z).
bool write_exceptions(int i, console::Stream* old_file, console::Stream* target,
                      const char* target_name);
void append_exceptions(int i);

}  // namespace correct

#endif  // SUITE_CORRECT_LISTS_H_
