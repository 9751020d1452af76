// The word lists of the correction programs: one auto-correction file of
// pairs and up to four exceptions files of accepted words.  Their entries
// live in the trie; the entries added during a run are also kept in lists
// of their own, newest first, so that they can be written out after each
// input file (update_lists).
//
// Both kinds of list file are values of one type, WordList, told apart
// by their ListFormat: what an entry holds, how its line is written, and
// where the file's text ends for its loader.  Every operation on a list
// file (write, save, merge, append) is written once, for both.
#ifndef SUITE_CORRECT_LISTS_H_
#define SUITE_CORRECT_LISTS_H_

#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/pool.h"
#include "common/text/unicode.h"

namespace correct {

constexpr int kExceptionFileSlots = 4;
// A line of an exceptions file holds 99 characters whatever their bytes;
// its buffer has room for that many of the longest UTF-8 sequence.
constexpr int kExceptionCharacters = 99;
constexpr int kExceptionLineSize = (kExceptionCharacters + 1) * text::unicode::max_sequence;

// What sets one kind of list file apart from the other.
struct ListFormat {
  // A node of the list of new entries is a pool record of texts + 1
  // links: the pool copies of the entry's texts (the word as read and its
  // replacement, or the accepted word), then the next node.
  unsigned texts;
  // A line of an update or a merge, and of "save only new", with the
  // entry's texts in order.
  const char* appended_line;
  const char* saved_line;
  // The text of a pair table also ends at a line beginning with "%";
  // every list file's text ends at a Ctrl-Z.
  bool ends_at_percent_line;
  // The dialogue's words for this kind.
  const char* kind;               // in the menu: "save only new <kind>"
  const char* new_file_question;  // "save only new" asks for the file
  const char* merge_question;     // a merge asks for its target ("%s": current name)
  const char* write_error;        // shown after "\nQUIMAL" when a line is not written
};
inline constexpr ListFormat kCorrectionList = {
    2, "\"%s\" \"%s\"\n", "\"%s\">\"%s\"\n", true, "auto-corrections",
    "\nFile for new auto-corrections: ", "\nAuto-correction file: [%s] ",
    "-W-Write error on new auto-correction file (update incomplete)"};
inline constexpr ListFormat kExceptionList = {
    1, "%s\n", "%s\n", false, "exceptions",
    "\nFile for new exceptions: ", "\nExceptions file: [%s] ",
    "-W-Write error on new exceptions file (update incomplete)"};
constexpr unsigned kCorrectionNodeLinks = kCorrectionList.texts + 1;
constexpr unsigned kExceptionNodeLinks = kExceptionList.texts + 1;

constexpr int kListWarningSize = 256;

// One list file and the entries added to it in this run.
struct WordList {
  explicit WordList(const ListFormat& list_format) : format(&list_format) {}
  const ListFormat* format;
  // Current name; empty when no file was named (or in a slot not in use).
  char name[console::kNameSize] = {};
  text::PoolAddress new_entries = 0;  // newest first
  // The warning shown when the list file could not be saved in the
  // current update (as shown, after its line feed); empty when none was.
  char warning[kListWarningSize] = {};
};

struct WordLists {
  text::PoolAddress trie_root = 0;
  int trie_levels = 99;
  WordList correction_file{kCorrectionList};
  WordList exception_files[kExceptionFileSlots] = {
      WordList(kExceptionList), WordList(kExceptionList), WordList(kExceptionList),
      WordList(kExceptionList)};
  int exception_file_count = 0;
};

// The run's lists (kept in the correction run, correction_run.h).
WordLists& word_lists();
// Empties every name and list (the start of a run).
void reset_word_lists();

// List nodes: the record writer and its readers.  texts holds the
// format's number of texts; the node takes pool copies of them.
text::PoolAddress make_entry_node(const ListFormat& format, const char* const texts[],
                                  text::PoolAddress next);
inline text::PoolAddress entry_text(text::PoolAddress node, unsigned k) {
  return text::pool_link(node, k);
}
inline text::PoolAddress entry_next(const ListFormat& format, text::PoolAddress node) {
  return text::pool_link(node, format.texts);
}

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
// bytes): 0 with the word, in NFC, -1 at the end of the file.  Lines not
// beginning with one of the alphabetics or a letter beyond ASCII are
// skipped; a word ends at the first blank, tab or line end; what a line
// holds beyond 99 characters is dropped.
int read_exception(console::Stream& in, char* buffer);

// Loads exceptions file i (from 0; its name is in the slot) into the trie
// and reports "\nLoaded %d exceptions from file %d".
void load_exceptions(int i);

// True when a list file is named and its list of new entries is not
// empty, for the auto-correction file or any exceptions file.
bool lists_have_new_entries();

// The warnings of the list files an update could not save, in the order
// they were shown (each after a line feed).
struct ListWarnings {
  const char* texts[1 + kExceptionFileSlots] = {};
  int count = 0;
};

// The dialogue after each input file (and before an early end) that
// offers to write the new entries; gives the warnings it showed, so that
// an end that clears the screen can show them again.
ListWarnings update_lists();
// Writes the warnings again as update_lists showed them.
void show_list_warnings(const ListWarnings& warnings);

// The pieces of the dialogue, for either kind of list.
// "save only new": the new entries alone to a file the user names; the
// list stays as it is.
void save_new_entries(WordList& list);
// Merges the new entries with the list file into a target the user names
// (the current name by default, which appends).
void merge_list(WordList& list);

// Writes the new entries of list to target (named target_name), and
// closes target.  With old_file (which is closed) they go where its text
// ends, before a line beginning with "%" (pair tables) or a Ctrl-Z, and
// the rest of it follows them unchanged.  Each entry written leaves the
// list; on a write error a warning is shown and the entries not written
// stay in the list.  When everything was written, target_name becomes the
// current name and it gives true.
bool write_list(WordList& list, console::Stream* old_file, console::Stream* target,
                const char* target_name);
// Appends the new entries to the list's file; a file whose text ends
// earlier (at a "%" line of a pair table or a Ctrl-Z) gets them where its
// text ends instead, in a copy that replaces it once everything is
// written.
void append_list(WordList& list);

}  // namespace correct

#endif  // SUITE_CORRECT_LISTS_H_
