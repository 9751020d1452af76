// The orthography change table: respells a copy of each word before its
// syllable check.
#ifndef SUITE_SYLLABLE_CHANGES_H_
#define SUITE_SYLLABLE_CHANGES_H_

#include <cstddef>
#include <cstdint>

#include "common/console/stream.h"
#include "common/text/unicode.h"

namespace syllable {

// A respelt word holds at most kWordCharacters characters, whatever
// their bytes; its buffers (kWordSize bytes) have room for that many of
// the longest UTF-8 sequence and the terminator.
constexpr int kWordCharacters = 99;
constexpr int kWordSize = (kWordCharacters + 1) * text::unicode::max_sequence;

struct change_table {
  // Changes in file order: from-text, terminator, to-text, terminator.
  char* text = nullptr;
  uint16_t count = 0;
  uint16_t used = 0;
};

// Reads the changes from in into table.text (size bytes), sets count and
// used and reports "\n\t%d changes loaded." on the message stream.
void load_changes(change_table& table, int size, console::Stream& in);

// Opens the change table file called name (the name opened is written
// back) and loads it into a pool block of size bytes, which table.text
// then points at; what the changes leave of the block goes back to the
// pool.
void load_change_file(change_table& table, int size, char* name);

// One change of a table as it is applied: the from-text without its
// anchor blanks, and the to-text.  The texts stay where the table (or
// whoever made them) keeps them.
struct Change {
  const char* from;
  int from_length;
  const char* to;
  size_t to_length;
  bool at_start, at_end;
};

// The change whose from-text begins at text (its to-text follows the
// from-text's terminator).
Change change_at(const char* text);

// Applies one change to word, building the new form into out (kWordSize
// bytes).  False when it does not apply, also when its result would be
// longer than 99 characters or its from-text is empty.
bool apply_change(const Change& change, const char* word, char* out);
// The same for a word of word_length characters.
bool apply_change(const Change& change, const char* word, size_t word_length, char* out);
// What a change that applied gave: the length of its form, and how much
// of the word's beginning (first) and end (tail) it kept as they were,
// in front of its first replacement and after its last.
struct Replaced {
  size_t length;
  size_t first;
  size_t tail;
};
// The same, with that in *replaced when it applied.
bool apply_change(const Change& change, const char* word, size_t word_length, char* out,
                  Replaced* replaced);

// Applies the changes in file order to word.  Gives result (kWordSize
// bytes) when a change applied, else word itself.  word is not changed.
const char* apply_changes(const char* word, char* result, const change_table& table);

}  // namespace syllable

#endif  // SUITE_SYLLABLE_CHANGES_H_
