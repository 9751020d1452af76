// The word stream: cuts a standard format text into records of one word
// each, with the marker text before the word and the text after it.
// Writing the pieces of every record back in order gives the text again.
#ifndef SUITE_COMMON_TEXT_WORDSTREAM_H_
#define SUITE_COMMON_TEXT_WORDSTREAM_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/letter_case.h"
#include "common/text/unicode.h"

namespace text {

// A record holds record_capacity characters, the terminators of its
// pieces included (a word after no marker: 98 characters), whatever the
// bytes of each character; its buffers are record_bytes long, room for
// that many characters of the longest UTF-8 sequence.  A text of ASCII
// fills a record exactly as a text of one byte per character always did.
constexpr int record_capacity = 100;
constexpr int record_bytes = record_capacity * unicode::max_sequence;

struct WordRecord {
  // The three pieces lie one after another in buffer, each with its
  // terminator, as they were read (the word with its capitals); no piece
  // ends inside a UTF-8 sequence.  marker is nullptr when the record did
  // not begin with a backslash.  word is the word in its matching form
  // (small letters, NFC) in the record's own text matching; a program
  // may point it at a text of its own.
  char* marker = nullptr;
  char* word = nullptr;
  char* after = nullptr;
  // after may begin with a NUL byte (the first byte of a file is taken as
  // it is), so its length is kept; marker and word never hold a NUL.
  int after_length = 0;
  CaseCode case_code = CaseCode::lower;
  // True when the pieces hold the bytes of a UTF-8 text exactly as read,
  // carriage returns included: they are written back byte for byte.  In
  // an old 8-bit text the carriage returns were dropped, and the line
  // ends are written as the output's own.
  bool pieces_as_read = false;
  char buffer[record_bytes] = {};
  // The word as it stood in the text, capitals and all.  A word the
  // program leaves alone is written back from here, so inner capitals
  // (McDonald, iPod) are never lost.
  char as_read[record_bytes] = {};
  // The word's matching form, where word points after a read, and a copy
  // that no program changes: a word equal to it was left alone.
  char matching[record_bytes] = {};
  char delivered[record_bytes] = {};
};

// Reads the next record of in into record, overwriting it, raises
// words_read and gives 1; or prints "\nINPUT: %d words.\n" with
// words_read and gives 0 at the end of the input (followed by
// read_error_warning when a read failed).  words_read counts the records
// delivered so far and stops at its largest value rather than wrap; a
// program that counts per file sets it to 0 before each file.  The
// alphabet's sets must have been built.
int next_word(console::Stream& in, WordRecord& record, int32_t& words_read);
// The same, every record taken character by character: next_word reads a
// usual record straight from the stream's buffer and must give exactly
// what this gives (the tests hold the two side by side).
int next_word_plain(console::Stream& in, WordRecord& record, int32_t& words_read);
extern const char read_error_warning[];

// The usual record seen where it waits in a UTF-8 text's buffer, before
// anything is read: no marker, a word of ASCII that begins it, an
// after-text of ASCII, the whole record in the buffer and well within
// the record's capacity.  next_word would read it into a record with no
// marker whose word is these bytes in small letters; a program that
// needs no more of it (dresko, for a word it knows) takes it with
// skip_word_ahead instead, and a record of any other kind is read by
// next_word.  word points into the stream's buffer and holds while
// nothing else is read.
struct WordAhead {
  const char* word = nullptr;
  size_t word_length = 0;
  size_t record_length = 0;  // the bytes of the whole record
};
// True, with ahead filled, when the next record is of that kind; nothing
// is taken.  The alphabet's sets must have been built.
bool word_ahead(console::Stream& in, WordAhead& ahead);
// Takes the record word_ahead saw, counted in words_read as next_word
// counts a record.
void skip_word_ahead(console::Stream& in, const WordAhead& ahead, int32_t& words_read);

// What ends the name of a marker (its backslash and the characters after
// it): a blank, a tab or a line end (a carriage return included, which a
// UTF-8 text keeps).
inline bool ends_marker_name(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// NUL bytes that a UTF-8 text lost on reading are counted in this notice
// after the count of words.
extern const char nul_bytes_warning[];

}  // namespace text

#endif  // SUITE_COMMON_TEXT_WORDSTREAM_H_
