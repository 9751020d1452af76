// The word stream: cuts a standard format text into records of one word
// each, with the marker text before the word and the text after it.
// Writing the pieces of every record back in order gives the text again.
#ifndef SUITE_COMMON_TEXT_WORDSTREAM_H_
#define SUITE_COMMON_TEXT_WORDSTREAM_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/console/stream.h"
#include "common/text/ascii.h"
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

// A record seen where it waits in a UTF-8 text's buffer, before
// anything is read: the record next_word would read there, given as
// spans of the buffer instead of copied into a record.  It lies whole in
// the buffer (the byte that ends it waits there too), its characters are
// ASCII or sequences of two bytes (NUL, Ctrl-Z and every longer
// sequence are next_word's alone), and it fits a record uncut.  The
// pointers hold while nothing else is read from the stream.
struct RecordAhead {
  const char* start = nullptr;  // the record's first byte
  // The marker text (one or more markers, each with the text up to the
  // next token start) from start; 0 when the record carries no marker.
  size_t marker_length = 0;
  // The marker in force, as field selection names it: from the last
  // backslash of the marker text to the end of the name it stands in.
  size_t in_force = 0;
  size_t in_force_length = 0;
  size_t word_length = 0;  // the word as read, right after the marker text
  size_t length = 0;       // the whole record: marker text, word and after-text
  bool ascii_word = true;  // the word is all ASCII

  const char* word() const { return start + marker_length; }
  const char* after() const { return word() + word_length; }
  // Empty for a record that carries no marker.
  std::string_view marker_in_force() const { return {start + in_force, in_force_length}; }
};

// The byte tables of the alphabet in force that a walk over the usual
// record looks at (the word stream builds them): what each byte does to
// a run, going on, stopping it (a byte that ends it), or neither (NUL,
// Ctrl-Z, a byte beyond ASCII: the record is left to the full reading).
struct PlainTables {
  static constexpr unsigned char kGoOn = 0, kStop = 1;
  const unsigned char* name_halts;   // a marker's name; a backslash in it is left
  const unsigned char* token_halts;  // the text up to the next token start
  const unsigned char* word_halts;   // a word
  const bool* begins_word;           // a token start of ASCII but the backslash
  // For eight bytes at once: bit 0 set where word_halts does not go on,
  // bit 8 where token_halts does not.
  const uint16_t* stops;
  // For a block of bytes at once (RecordsAhead::next_block): kLetter for
  // a plain letter, kSpecial for a backslash, NUL, Ctrl-Z or a byte
  // beyond ASCII; null when the alphabet does not allow blocks (a
  // backslash among its letters, or a plain byte that goes on in a word
  // but starts no token, or the other way round).
  static constexpr unsigned char kLetter = 1, kSpecial = 2;
  const unsigned char* block_classes;
};

// Records seen 64 bytes at a time where they wait (RecordsAhead::
// next_block): whole records of one word each, with at most one marker
// name before the word (any number of markers may stand before it) and
// characters of one or two bytes, lying within the 64 bytes from start.
// Bit i of a mask tells of the byte start[i]; no mask has a bit at or
// past length.  A word is a run of letters bits from a word_starts bit.
struct RecordsBlock {
  const char* start = nullptr;  // the first record's first byte
  size_t length = 0;            // the bytes of the records seen, below 64
  int records = 0;
  uint64_t letters = 0;         // the bytes of the words
  uint64_t word_starts = 0;     // the first byte of each word
  uint64_t two_byte = 0;        // the bytes of letters of two bytes
};

// Walks the records waiting in a stream's buffer one after another, none
// of them taken until take(): a program writes or judges a run of them
// straight from the buffer and reads the one that stops the walk (cut by
// the buffer's end, or of another kind) with next_word.  Nothing else
// may be read from the stream while the walk lasts.  Sees nothing in an
// old 8-bit text, at the end, or while a character is given back.  The
// alphabet's sets must have been built.
class RecordsAhead {
 public:
  explicit RecordsAhead(console::Stream& in);
  // True, with record filled, for the next record when it is of that
  // kind; the walk then goes on past it.  False leaves it where it is.
  bool next(RecordAhead& record) {
    if (!see_plain_record(record) && !see_any_record(record)) return false;
    at_ += record.length;
    ++records_;
    return true;
  }
  // True, with block filled, when at least one record waits here of
  // the kind RecordsBlock holds, read 64 bytes at once; the walk goes on
  // past them, each counted as next counts a record.  False leaves the
  // walk where it is.  Needs 65 bytes waiting (a pair of bytes at each
  // place can be read).  The records are those next gives, one by one.
  bool next_block(RecordsBlock& block);
  // The first byte of the records not yet walked over.
  const char* here() const { return reinterpret_cast<const char*>(at_); }
  // The word's matching form, as next_word makes record.word, into form
  // (record_bytes long, terminated); gives its length.
  size_t word_form(const RecordAhead& record, char* form) const {
    const size_t length = record.word_length;
    const auto* word = reinterpret_cast<const unsigned char*>(record.word());
    // A short word of ASCII in sixteen bytes at once where the buffer
    // has them (the bytes after it are copied along, never read).
    if (!record.ascii_word || length >= 16 || end_ - word < 16)
      return other_word_form(record, form);
    uint64_t halves[2];
    memcpy(halves, word, 16);
    halves[0] = small_letters(halves[0]);
    halves[1] = small_letters(halves[1]);
    memcpy(form, halves, 16);
    form[length] = '\0';
    return length;
  }
  // The word's case code, as next_word gives record.case_code.
  CaseCode word_case(const RecordAhead& record) const;
  // Takes the records walked over from the stream, each counted in
  // words_read as next_word counts it; the walk then begins again there.
  void take(console::Stream& in, int32_t& words_read);

 private:
  // The usual record, all of ASCII: at most one marker, whose name holds
  // no second backslash, and a word after it, seen in the fewest steps
  // (see_any_record sees it too, and every other kind).  Its characters
  // and three terminators stay within the capacity.
  bool see_plain_record(RecordAhead& record) const {
    constexpr unsigned char kGoOn = PlainTables::kGoOn, kStop = PlainTables::kStop;
    const unsigned char* const start = at_;
    const unsigned char* const limit =
        end_ - start > record_capacity - 3 ? start + (record_capacity - 3) : end_;
    const unsigned char* const token_halts = tables_.token_halts;
    const unsigned char* word = start;
    record.in_force_length = 0;
    if (word < limit && *word == '\\') {
      const unsigned char* const name_halts = tables_.name_halts;
      const unsigned char* p = word + 1;
      while (p < limit && name_halts[*p] == kGoOn) ++p;
      if (p == limit || name_halts[*p] != kStop) return false;
      record.in_force_length = static_cast<size_t>(p - start);
      while (p < limit && token_halts[*p] == kGoOn) ++p;
      if (p == limit || token_halts[*p] != kStop || *p == '\\') return false;
      word = p;
    }
    if (word == limit || !tables_.begins_word[*word]) return false;
    const unsigned char* const word_halts = tables_.word_halts;
    const unsigned char* after = word + 1;
    const unsigned char* next;
    // Where eight bytes follow the word's first, the ends of the word and
    // of the record are found among them with no branch for each byte.
    unsigned ends = 0;
    if (limit - after >= 8) {
      for (int i = 0; i < 8; ++i) ends |= static_cast<unsigned>(tables_.stops[after[i]]) << i;
    }
    const unsigned word_ends = ends & 0xFF;
    const unsigned record_ends = (ends >> 8) & (0xFFu << (word_ends != 0 ? std::countr_zero(word_ends) : 8));
    if (record_ends != 0) {
      next = after + std::countr_zero(record_ends);
      after += std::countr_zero(word_ends);
      if (word_halts[*after] != kStop || token_halts[*next] != kStop) return false;
    } else {
      while (after < limit && word_halts[*after] == kGoOn) ++after;
      if (after == limit || word_halts[*after] != kStop) return false;
      next = after;
      while (next < limit && token_halts[*next] == kGoOn) ++next;
      if (next == limit || token_halts[*next] != kStop) return false;
    }
    record.start = reinterpret_cast<const char*>(start);
    record.marker_length = static_cast<size_t>(word - start);
    record.in_force = 0;
    record.word_length = static_cast<size_t>(after - word);
    record.length = static_cast<size_t>(next - start);
    record.ascii_word = true;
    return true;
  }
  bool see_any_record(RecordAhead& record) const;
  size_t other_word_form(const RecordAhead& record, char* form) const;

  const unsigned char* begin_ = nullptr;
  const unsigned char* at_ = nullptr;
  const unsigned char* end_ = nullptr;
  int32_t records_ = 0;
  PlainTables tables_ = {};
};

// The usual record seen ahead, for a program that wants no more of it:
// no marker, and a word of ASCII (a RecordAhead of that kind).  word
// points into the stream's buffer and holds while nothing else is read.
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
