#include "common/text/wordstream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "common/text/ascii.h"
#include "common/text/byte_masks.h"
#include "common/text/unicode.h"

namespace text {

namespace {

using console::kEnd;
using console::Reading;
using console::Stream;

// Terminators still to be written while a piece is being filled: its own
// and those of the pieces that follow it in the record.
constexpr int kMarkerTerminators = 3;
constexpr int kWordTerminators = 2;
constexpr int kAfterTerminators = 1;

// One character as the reader takes it: one byte (ASCII, any byte of an
// old 8-bit text, a byte that breaks UTF-8, or kEnd), or the bytes of one
// UTF-8 sequence.
struct TextChar {
  int first = kEnd;  // the first byte, or kEnd
  int length = 0;
  char bytes[unicode::max_sequence] = {};
  char32_t code = 0;  // the character, for a whole UTF-8 sequence
  bool sequence = false;
};

// Membership of every byte in the two sets that the reader asks about at
// each character, looked up in tables instead of searched in the sets;
// a character of more than one byte is a letter when Unicode says it is
// a letter or a mark, or when the user's alphabet names it.  The tables
// are built again whenever the sets have been built again since the last
// record.
class CharClasses {
 public:
  void refresh() {
    if (built_ && generation_ == alphabet_generation()) return;
    built_ = true;
    generation_ = alphabet_generation();
    for (int c = 0; c < 256; ++c) {
      starts_token_[c] = in_set(token_starts, c);
      ends_word_[c] = in_set(non_alphabetics, c);
      const bool plain = c != 0 && c != 26 && c < 0x80;
      name_halts_[c] = !plain ? kLeave : ends_marker_name(c) ? kStop : kGoOn;
      token_halts_[c] = !plain ? kLeave : starts_token_[c] ? kStop : kGoOn;
      word_halts_[c] = !plain ? kLeave : ends_word_[c] ? kStop : kGoOn;
      begins_plain_word_[c] = plain && c != '\\' && starts_token_[c];
      name_halts_plain_[c] = c == '\\' ? kLeave : name_halts_[c];
      stops_[c] = static_cast<uint16_t>((word_halts_[c] != kGoOn ? 1 : 0) |
                                        (token_halts_[c] != kGoOn ? 0x100 : 0));
    }
    named_.clear();
    for (std::string_view rest = alphabetics; !rest.empty();) {
      const unicode::Decoded d = unicode::decode(rest);
      if (d.valid && d.code >= 0x80) named_.push_back(d.code);
      rest.remove_prefix(static_cast<size_t>(d.length));
    }
    for (char32_t code = 0x80; code < 0x800; ++code) two_byte_letters_[code - 0x80] = is_letter(code);
    for (char32_t code = 0x80; code < 0x300; ++code)
      small_below_marks_[code - 0x80] = unicode::to_lower(code);
    build_block_classes();
  }
  // What a byte waiting in the buffer does to a run taken at once: it
  // goes on, stops it (a plain byte that ends the run), or is left to
  // the character reader (NUL, Ctrl-Z, a byte beyond ASCII).
  static constexpr unsigned char kGoOn = PlainTables::kGoOn, kStop = PlainTables::kStop,
                                 kLeave = 2;
  const unsigned char* name_halts() const { return name_halts_; }
  const unsigned char* token_halts() const { return token_halts_; }
  const unsigned char* word_halts() const { return word_halts_; }
  // Whether the character of a two-byte UTF-8 sequence (U+0080 to
  // U+07FF) is a letter, as is_letter says.
  bool two_byte_letter(char32_t code) const { return two_byte_letters_[code - 0x80]; }
  // Unicode's small letter of a character from U+0080 to U+02FF.
  char32_t small_below_marks(char32_t code) const { return small_below_marks_[code - 0x80]; }
  // The tables a walk over the usual record looks at.
  PlainTables plain_tables() const {
    return {name_halts_plain_, token_halts_, word_halts_, begins_plain_word_, stops_,
            blocks_allowed_ ? block_classes_ : nullptr};
  }
  // c is a byte, or kEnd, which belongs to no set.
  bool starts_token(int c) const { return starts_token_[c & 0xFF]; }
  bool ends_word(int c) const { return ends_word_[c & 0xFF]; }
  bool starts_token(const TextChar& ch) const {
    if (!ch.sequence) return ch.first != kEnd && ch.first < 0x80 && starts_token(ch.first);
    return is_letter(ch.code);
  }
  bool ends_word(const TextChar& ch) const {
    if (!ch.sequence) return ch.first == kEnd || ch.first >= 0x80 || ends_word(ch.first);
    return !is_letter(ch.code);
  }

 private:
  bool is_letter(char32_t code) const {
    if (unicode::is_letter_or_mark(code)) return true;
    for (char32_t c : named_)
      if (c == code) return true;
    return false;
  }
  // A block reads a word as a run of letters and a token start as a
  // letter or a backslash: the alphabet must say the same of every plain
  // byte for that.
  void build_block_classes() {
    blocks_allowed_ = word_halts_[int{'\\'}] == kStop;
    for (int c = 0; c < 256; ++c) {
      const bool plain = c != 0 && c != 26 && c < 0x80;
      const bool letter = plain && c != '\\' && word_halts_[c] == kGoOn;
      if (plain && c != '\\' && letter != starts_token_[c]) blocks_allowed_ = false;
      block_classes_[c] = letter ? PlainTables::kLetter : plain && c != '\\' ? 0
                                                                          : PlainTables::kSpecial;
    }
  }
  bool built_ = false;
  unsigned generation_ = 0;
  bool blocks_allowed_ = false;
  unsigned char block_classes_[256] = {};
  bool starts_token_[256] = {};
  bool ends_word_[256] = {};
  unsigned char name_halts_[256] = {};
  unsigned char token_halts_[256] = {};
  unsigned char word_halts_[256] = {};
  bool two_byte_letters_[0x800 - 0x80] = {};
  char32_t small_below_marks_[0x300 - 0x80] = {};
  bool begins_plain_word_[256] = {};
  unsigned char name_halts_plain_[256] = {};
  uint16_t stops_[256] = {};
  std::vector<char32_t> named_;  // the user's alphabetics beyond ASCII
};

CharClasses classes;

// The bytes that follow a lead byte in a UTF-8 sequence.
int continuation_count(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Reads characters of one of the two readings.  take gives the next
// character of a run (through the text layer), take_first the first of a
// record or the one after its markers (taken as it is); give_back
// returns a character to the input.
class CharReader {
 public:
  CharReader(Stream& in, Reading reading)
      : in_(in), utf8_(reading == Reading::utf8), nuls_at_start_(in.nuls_dropped()) {}

  TextChar take() { return utf8_ ? complete(in_.get_text_with_cr()) : single(in_.get_text()); }
  TextChar take_first() { return utf8_ ? complete(in_.get_raw()) : single(in_.get_raw()); }
  // The plain bytes waiting in a UTF-8 text, for a run taken at once:
  // bytes 1 to 127 other than Ctrl-Z are characters as they stand.
  std::string_view waiting() const { return utf8_ ? in_.waiting() : std::string_view(); }
  void took(size_t n) { in_.take_waiting(n); }
  void give_back(const TextChar& ch) {
    if (ch.first == kEnd) return;
    if (ch.length == 1)
      in_.unget(ch.first);
    else
      in_.unget_bytes(ch.bytes, ch.length);
  }
  // Whether the count bytes last read may go back to the input together:
  // it has room for them, and they lie side by side in it (this record
  // dropped no NUL byte between them).
  bool can_give_back(size_t count) const {
    return count <= static_cast<size_t>(in_.pushback_room()) &&
           in_.nuls_dropped() == nuls_at_start_;
  }
  void give_back_bytes(const char* bytes, size_t count) {
    in_.unget_bytes(bytes, static_cast<int>(count));
  }

 private:
  static TextChar single(int c) {
    TextChar ch;
    ch.first = c;
    ch.length = c == kEnd ? 0 : 1;
    ch.bytes[0] = static_cast<char>(c);
    return ch;
  }
  // A lead byte with the bytes of its sequence; a byte that does not
  // continue it goes back to the input, and a sequence that is not
  // well-formed gives its first byte alone.
  TextChar complete(int c) {
    TextChar ch = single(c);
    const int more = c == kEnd ? 0 : continuation_count(c);
    if (more == 0) return ch;
    for (int i = 0; i < more; ++i) {
      const int next = in_.get_raw();
      if (next == kEnd) break;
      if ((next & 0xC0) != 0x80) {
        in_.unget(next);
        break;
      }
      ch.bytes[ch.length++] = static_cast<char>(next);
    }
    const unicode::Decoded d =
        unicode::decode(std::string_view(ch.bytes, static_cast<size_t>(ch.length)));
    if (d.valid && d.length == ch.length) {
      ch.sequence = true;
      ch.code = d.code;
      return ch;
    }
    if (ch.length > 1) in_.unget_bytes(ch.bytes + 1, ch.length - 1);
    ch.length = 1;
    return ch;
  }

  Stream& in_;
  bool utf8_;
  long nuls_at_start_;
};

// Fills the pieces of one record into its buffer in order.  The room is
// counted in characters, a terminator being one; the buffer holds the
// longest sequence for each, so a character is stored only while room
// remains for it and for the terminators still to come: the buffer never
// overflows, every piece can be closed and no UTF-8 sequence is cut.
class RecordFill {
 public:
  explicit RecordFill(WordRecord& record) : record_(record) {}

  char* here() { return record_.buffer + length_; }
  bool store(const TextChar& ch, int terminators) {
    if (characters_ + 1 + terminators > record_capacity) return false;
    memcpy(record_.buffer + length_, ch.bytes, static_cast<size_t>(ch.length));
    length_ += ch.length;
    ++characters_;
    return true;
  }
  // How many one-byte characters may still be stored.
  size_t room(int terminators) const {
    const int left = record_capacity - characters_ - terminators;
    return left > 0 ? static_cast<size_t>(left) : 0;
  }
  // count characters of one byte each were written at here(), within
  // room().
  void stored_bytes(size_t count) {
    length_ += static_cast<int>(count);
    characters_ += static_cast<int>(count);
  }
  // Ends the piece that began at start; gives its length in bytes.
  int close(const char* start) {
    int length = static_cast<int>(here() - start);
    record_.buffer[length_++] = '\0';
    ++characters_;
    piece_start_ = length_;
    return length;
  }
  // The bytes stored in the piece being filled.
  std::string_view piece() const {
    return std::string_view(record_.buffer + piece_start_,
                            static_cast<size_t>(length_ - piece_start_));
  }
  // Takes the piece's bytes from offset keep on off it again.
  void drop_from(size_t keep) {
    const std::string_view dropped = piece().substr(keep);
    characters_ -= static_cast<int>(unicode::length_in_characters(dropped));
    length_ -= static_cast<int>(dropped.size());
    memset(record_.buffer + length_, 0, dropped.size());
  }

 private:
  WordRecord& record_;
  int length_ = 0;       // bytes stored, terminators included
  int characters_ = 0;   // characters stored, terminators included
  int piece_start_ = 0;  // where the piece being filled began
};

// The longest start of a letter that a cut gives back to the input with
// the mark that did not fit: the bytes the input can take back at once.
constexpr size_t kMaxGivenBack = 32;

// A piece is full and ch did not fit.  When ch would continue a grapheme
// cluster that began in the piece (a mark after its letter), the start
// of that cluster goes back to the input with ch, so that the letter
// keeps its marks and begins the next record; a piece that is all one
// cluster, or a start too long to give back, is cut before ch.  A cut
// before an ASCII character stays where it always was.
void give_back_at_cut(CharReader& reader, RecordFill& fill, const TextChar& ch) {
  if (ch.sequence) {
    const std::string_view piece = fill.piece();
    const size_t keep = unicode::cluster_cut(piece, ch.code);
    const size_t start = piece.size() - keep;
    const size_t count = start + static_cast<size_t>(ch.length);
    if (keep > 0 && start > 0 && count <= kMaxGivenBack && reader.can_give_back(count)) {
      char bytes[kMaxGivenBack];
      memcpy(bytes, piece.data() + keep, start);
      memcpy(bytes + start, ch.bytes, static_cast<size_t>(ch.length));
      fill.drop_from(keep);
      reader.give_back_bytes(bytes, count);
      return;
    }
  }
  reader.give_back(ch);
}

enum class RunEnd { stopped, ended, cut };

// Stores characters until one satisfies stop, the input ends or the
// piece is full.  The character that stops the run, or that did not fit,
// goes back to the input.  halts says the same as stop for a byte below
// 128 (CharClasses), so plain bytes are classed by one look-up each.
template <typename Stop>
RunEnd read_run(CharReader& reader, RecordFill& fill, int terminators, Stop stop,
                const unsigned char* halts) {
  for (;;) {
    // ASCII waiting in the buffer is taken a run at a time; the byte that
    // ends the run is read below like any other character.
    const std::string_view waiting = reader.waiting();
    const size_t room = std::min(waiting.size(), fill.room(terminators));
    const auto* bytes = reinterpret_cast<const unsigned char*>(waiting.data());
    char* to = fill.here();
    size_t n = 0;
    unsigned char halt = CharClasses::kGoOn;
    for (; n < room; ++n) {
      halt = halts[bytes[n]];
      if (halt != CharClasses::kGoOn) break;
      to[n] = static_cast<char>(bytes[n]);
    }
    if (n > 0) {
      fill.stored_bytes(n);
      reader.took(n);
    }
    // A plain byte that stops the run stays where it is.
    if (n < room && halt == CharClasses::kStop) return RunEnd::stopped;
    const TextChar ch = reader.take();
    if (ch.first == kEnd) return RunEnd::ended;
    if (stop(ch)) {
      reader.give_back(ch);
      return RunEnd::stopped;
    }
    if (!fill.store(ch, terminators)) {
      give_back_at_cut(reader, fill, ch);
      return RunEnd::cut;
    }
  }
}

bool ends_name(const TextChar& ch) { return !ch.sequence && ends_marker_name(ch.first); }
bool starts_token(const TextChar& ch) { return classes.starts_token(ch); }
bool ends_word(const TextChar& ch) { return classes.ends_word(ch); }

// One or more markers, each with the text after it up to the next token
// start.  ch is the backslash that begins the record; on return ch holds
// the character taken after the last marker.  False when the marker text
// was cut by the capacity.
bool read_markers(CharReader& reader, RecordFill& fill, TextChar& ch) {
  while (!ch.sequence && ch.first == '\\') {
    if (!fill.store(ch, kMarkerTerminators)) {
      reader.give_back(ch);
      return false;
    }
    if (read_run(reader, fill, kMarkerTerminators, ends_name, classes.name_halts()) == RunEnd::cut)
      return false;
    if (read_run(reader, fill, kMarkerTerminators, starts_token, classes.token_halts()) ==
        RunEnd::cut)
      return false;
    ch = reader.take_first();
  }
  return true;
}

// case_of's rule on a word of ASCII, where every cased letter is A-Z or
// a-z: it looks no further than the second letter.
CaseCode ascii_case_of(const char* word, size_t length) {
  size_t first = 0;
  while (first < length && !is_ascii_letter(word[first])) ++first;
  if (first == length || !is_capital(word[first])) return CaseCode::lower;
  if (length == 1) return CaseCode::all_capitals;
  size_t next = first + 1;
  while (next < length && !is_ascii_letter(word[next])) ++next;
  return next < length && is_capital(word[next]) ? CaseCode::all_capitals
                                                 : CaseCode::capitalised;
}

// The matching form of a word beyond ASCII into form (record_bytes
// long, terminated); gives its length.  The form has no more characters
// than the word (its mappings go character to character, and NFC only
// joins them), so it fits the record; the cut at a character boundary
// only keeps the bound checked.
size_t put_matching_form(std::string_view word, char* form) {
  const std::string matching = matching_form(word);
  const size_t keep = unicode::cut_point(matching, record_bytes - 1);
  memcpy(form, matching.data(), keep);
  form[keep] = '\0';
  return keep;
}

// The word's matching form into record.matching and delivered; word
// points at it.  ascii: the caller knows the word to be ASCII.
void deliver_word(WordRecord& record, const char* as_read, size_t length, bool ascii) {
  record.word = record.matching;
  // A short word of ASCII, the usual one, in sixteen bytes at once: its
  // bytes and the terminator, and what follows in the record's buffer,
  // which is copied along and never read.
  if (length < 16 && as_read + 16 <= record.buffer + record_bytes) {
    if (!ascii) {
      unsigned char high = 0;
      for (size_t i = 0; i < length; ++i) high |= static_cast<unsigned char>(as_read[i]);
      ascii = high < 0x80;
    }
    memcpy(record.as_read, as_read, 16);
    if (ascii) {
      uint64_t halves[2];
      memcpy(halves, as_read, 16);
      halves[0] = small_letters(halves[0]);
      halves[1] = small_letters(halves[1]);
      memcpy(record.matching, halves, 16);
      memcpy(record.delivered, halves, 16);
      record.case_code = ascii_case_of(as_read, length);
      return;
    }
  } else {
    // One pass: the copy as read and the small letters twice.
    char* const read_copy = record.as_read;
    char* const matching = record.matching;
    char* const delivered = record.delivered;
    unsigned char high = 0;
    for (size_t i = 0; i <= length; ++i) {
      const char c = as_read[i];
      high |= static_cast<unsigned char>(c);
      const char small = to_small(c);
      read_copy[i] = c;
      matching[i] = small;
      delivered[i] = small;
    }
    if (high < 0x80) {
      record.case_code = ascii_case_of(as_read, length);
      return;
    }
  }
  record.case_code = case_of(std::string_view(as_read, length));
  const size_t keep = put_matching_form(std::string_view(as_read, length), record.matching);
  memcpy(record.delivered, record.matching, keep + 1);
}

// What a character of two bytes does to a run that the walk passes
// over: a marker's name goes on over every one, a run to the next token
// stops at a letter, a word at anything else.
enum class Stops { never, at_letter, at_non_letter };

// The character of the two-byte UTF-8 sequence at at, when one lies
// there before limit; 0 when not (U+0000 is never one).
char32_t two_byte_char(const unsigned char* at, const unsigned char* limit) {
  const unsigned char b = *at;
  if (b < 0xC2 || b > 0xDF || limit - at < 2 || (at[1] & 0xC0) != 0x80) return 0;
  return static_cast<char32_t>(((b & 0x1F) << 6) | (at[1] & 0x3F));
}

// Passes over the run at at up to the character that ends it, which
// stays: the bytes halts lets go on, and characters of two bytes as
// stops says.  False to decline: a byte the walk leaves (NUL, Ctrl-Z,
// any other byte beyond ASCII), or the limit reached.  sequences counts
// the characters of two bytes passed over.
template <Stops stops>
bool pass_run(const unsigned char*& at, const unsigned char* limit, const unsigned char* halts,
              int& sequences) {
  const unsigned char* p = at;
  for (;;) {
    unsigned char halt = CharClasses::kGoOn;
    while (p < limit && (halt = halts[*p]) == CharClasses::kGoOn) ++p;
    if (halt == CharClasses::kStop) break;
    if (p == limit) return false;
    const char32_t code = two_byte_char(p, limit);
    if (code == 0) return false;
    if (stops != Stops::never) {
      const bool letter = classes.two_byte_letter(code);
      if (stops == Stops::at_letter ? letter : !letter) break;
    }
    p += 2;
    ++sequences;
  }
  at = p;
  return true;
}

// The marker text at at (a backslash), passed over up to the first
// character after it, with the marker in force; false to decline.
bool pass_markers(const unsigned char*& at, const unsigned char* limit, int& sequences,
                  RecordAhead& record) {
  const unsigned char* const start = at;
  const unsigned char* last = at;
  const unsigned char* name_end = at;
  // Each run stops before limit, where the next character waits.
  do {
    last = at++;
    if (!pass_run<Stops::never>(at, limit, classes.name_halts(), sequences)) return false;
    name_end = at;
    if (!pass_run<Stops::at_letter>(at, limit, classes.token_halts(), sequences)) return false;
  } while (*at == '\\');
  // A backslash inside the last name begins the marker in force, as the
  // last backslash of the marker text.
  for (const unsigned char* p = name_end; p > last; --p)
    if (p[-1] == '\\') {
      last = p - 1;
      break;
    }
  record.marker_length = static_cast<size_t>(at - start);
  record.in_force = static_cast<size_t>(last - start);
  record.in_force_length = static_cast<size_t>(name_end - last);
  return true;
}

// The first byte from p on that halts does not let go on, or limit.
const unsigned char* past_plain_bytes(const unsigned char* p, const unsigned char* limit,
                                      const unsigned char* halts) {
  while (limit - p >= 2) {
    if (halts[p[0]] != CharClasses::kGoOn) return p;
    if (halts[p[1]] != CharClasses::kGoOn) return p + 1;
    p += 2;
  }
  if (p < limit && halts[*p] == CharClasses::kGoOn) ++p;
  return p;
}

// The run at at as pass_run passes over it, its bytes of ASCII here.
template <Stops stops>
bool pass_run_quickly(const unsigned char*& at, const unsigned char* limit,
                      const unsigned char* halts, int& sequences) {
  at = past_plain_bytes(at, limit, halts);
  if (at == limit) return false;
  return halts[*at] == CharClasses::kStop || pass_run<stops>(at, limit, halts, sequences);
}

// The record that waits at at, seen as RecordAhead gives it: the pieces
// the plain reading makes of it, found in the bytes before end; false
// for a record of any other kind.  A record of more than twice
// record_capacity bytes has more characters than a record holds, so no
// run looks further than that.
bool scan_record(const unsigned char* at, const unsigned char* end, RecordAhead& record) {
  const unsigned char* const start = at;
  const unsigned char* const limit = end - at > 2 * record_capacity ? at + 2 * record_capacity : end;
  if (at == limit) return false;
  int sequences = 0;
  int terminators = 2;  // the word's and the after-text's
  record.marker_length = 0;
  record.in_force = 0;
  record.in_force_length = 0;
  if (*at == '\\') {
    terminators = 3;
    if (!pass_markers(at, limit, sequences, record)) return false;
  }
  // A token start or a letter of two bytes begins the word; any other
  // character begins the after-text, the word being empty.
  const unsigned char* const word = at;
  const int sequences_before = sequences;
  bool word_begins;
  if (*at < 0x80) {
    if (*at == 0 || *at == 26) return false;
    word_begins = classes.starts_token(*at);
    ++at;
  } else {
    const char32_t code = two_byte_char(at, limit);
    if (code == 0) return false;
    word_begins = classes.two_byte_letter(code);
    at += 2;
    ++sequences;
  }
  record.word_length = 0;
  record.ascii_word = true;
  if (word_begins) {
    if (!pass_run_quickly<Stops::at_non_letter>(at, limit, classes.word_halts(), sequences))
      return false;
    record.word_length = static_cast<size_t>(at - word);
    record.ascii_word = sequences == sequences_before;
  }
  if (!pass_run_quickly<Stops::at_letter>(at, limit, classes.token_halts(), sequences))
    return false;
  record.start = reinterpret_cast<const char*>(start);
  record.length = static_cast<size_t>(at - start);
  // Every character of one or two bytes counts one.
  return static_cast<int>(record.length) - sequences + terminators <= record_capacity;
}

// A record seen in the buffer, copied into record as the plain reading
// fills it: each piece with its terminator, one after another.
void copy_record(const RecordAhead& ahead, WordRecord& record) {
  char* to = record.buffer;
  record.marker = nullptr;
  if (ahead.marker_length > 0) {
    record.marker = to;
    memcpy(to, ahead.start, ahead.marker_length);
    to += ahead.marker_length;
    *to++ = '\0';
  }
  record.word = to;
  memcpy(to, ahead.word(), ahead.word_length);
  to += ahead.word_length;
  *to++ = '\0';
  record.after = to;
  const size_t after_length = ahead.length - ahead.marker_length - ahead.word_length;
  memcpy(to, ahead.after(), after_length);
  to[after_length] = '\0';
  record.after_length = static_cast<int>(after_length);
}

// Fills record from in; false when the input held no further record.
// buffered: a record that lies in the buffer is read from there.
bool read_record(Stream& in, WordRecord& record, bool buffered) {
  classes.refresh();
  // Every piece is terminated (the after-text also has its length), so
  // the buffer is not cleared: what lies beyond the last terminator is
  // never read.
  record.marker = nullptr;
  record.after = nullptr;
  record.after_length = 0;
  record.case_code = CaseCode::lower;
  record.as_read[0] = '\0';
  const Reading reading = in.reading();
  record.pieces_as_read = reading == Reading::utf8;
  if (reading == Reading::utf8 && buffered) {
    RecordsAhead records(in);
    RecordAhead ahead;
    if (records.next(ahead)) {
      copy_record(ahead, record);
      in.take_waiting(ahead.length);
      deliver_word(record, record.word, ahead.word_length, ahead.ascii_word);
      return true;
    }
  }
  CharReader reader(in, reading);
  RecordFill fill(record);

  // The first character of a record, and the one after the markers, are
  // taken as they are; every run below goes through the text layer.
  TextChar ch = reader.take_first();
  if (ch.first == kEnd) return false;
  bool whole = true;
  if (!ch.sequence && ch.first == '\\') {
    record.marker = fill.here();
    whole = read_markers(reader, fill, ch);
    fill.close(record.marker);
  }

  char* word = fill.here();
  size_t word_length = 0;
  bool word_whole = whole;
  if (whole && ch.first != kEnd && starts_token(ch)) {
    if (fill.store(ch, kWordTerminators))
      word_whole =
          read_run(reader, fill, kWordTerminators, ends_word, classes.word_halts()) != RunEnd::cut;
    else {
      reader.give_back(ch);
      word_whole = false;
    }
    word_length = static_cast<size_t>(fill.close(word));
    record.after = fill.here();
  } else {
    fill.close(word);
    if (whole && ch.first == kEnd && !record.marker) return false;
    record.after = fill.here();
    // Room for one character and its terminator always remains here.
    if (whole && ch.first != kEnd) fill.store(ch, kAfterTerminators);
  }
  if (word_whole && ch.first != kEnd)
    read_run(reader, fill, kAfterTerminators, starts_token, classes.token_halts());
  record.after_length = fill.close(record.after);
  deliver_word(record, word, word_length, false);
  return true;
}

int next_word_read(Stream& in, WordRecord& record, int32_t& words_read, bool buffered) {
  if (!in.at_end() && read_record(in, record, buffered)) {
    if (words_read < INT32_MAX) ++words_read;
    return 1;
  }
  console::Stream& messages = console::message_stream();
  messages.print("\nINPUT: %d words.\n", static_cast<int>(words_read));
  // A read error ends the input like its end; the user must not take the
  // words read so far for the whole file.
  if (in.has_error()) messages.write_text(read_error_warning);
  if (in.nuls_dropped() > 0) messages.print(nul_bytes_warning, in.nuls_dropped());
  return 0;
}

}  // namespace

RecordsAhead::RecordsAhead(Stream& in) {
  if (in.at_end()) return;
  classes.refresh();
  if (in.reading() != Reading::utf8) return;
  const std::string_view waiting = in.waiting();
  begin_ = reinterpret_cast<const unsigned char*>(waiting.data());
  at_ = begin_;
  end_ = begin_ + waiting.size();
  tables_ = classes.plain_tables();
}

// Apart from next, so that the usual record pays nothing for the
// steps of every other kind.
bool RecordsAhead::see_any_record(RecordAhead& record) const {
  return scan_record(at_, end_, record);
}

size_t RecordsAhead::other_word_form(const RecordAhead& record, char* form) const {
  const char* word = record.word();
  const size_t length = record.word_length;
  // A word of ASCII, or with letters of two bytes below U+0300 whose
  // small letters are below it too, is mapped here character by
  // character: NFC leaves such a form as it is (no byte of it begins a
  // character from U+0300 on, where every mark and every character that
  // NFC changes lies).  Any other word goes the whole way.  The walk
  // gives only characters of one byte and whole sequences of two.
  size_t n = 0;
  for (size_t i = 0; i < length;) {
    const auto b = static_cast<unsigned char>(word[i]);
    if (b < 0x80) {
      form[n++] = to_small(static_cast<char>(b));
      ++i;
      continue;
    }
    const char32_t code =
        static_cast<char32_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(word[i + 1]) & 0x3F));
    const char32_t small = code < 0x300 ? classes.small_below_marks(code) : code;
    if (small >= 0x300) return put_matching_form(std::string_view(word, length), form);
    n += static_cast<size_t>(unicode::encode(small, form + n));
    i += 2;
  }
  form[n] = '\0';
  return n;
}

CaseCode RecordsAhead::word_case(const RecordAhead& record) const {
  if (record.ascii_word) return ascii_case_of(record.word(), record.word_length);
  return case_of(std::string_view(record.word(), record.word_length));
}

void RecordsAhead::take(Stream& in, int32_t& words_read) {
  if (at_ == begin_) return;
  in.take_waiting(static_cast<size_t>(at_ - begin_));
  begin_ = at_;
  words_read = records_ > INT32_MAX - words_read ? INT32_MAX : words_read + records_;
  records_ = 0;
}

namespace {

// The bits from bit `from` up (none from 64 on).
uint64_t bits_from(int from) { return from >= 64 ? 0 : ~uint64_t{0} << from; }


// The marker name whose backslash is byte at of block, up to the blank,
// tab or line end that ends it: its end, or 0 when the name is not of
// the kind a block holds (a backslash, NUL, Ctrl-Z or a sequence of more
// than two bytes in it, or no end within the block).
int block_name_end(const unsigned char* block, int at, const unsigned char* classes) {
  int j = at + 1;
  while (j < 64 && !ends_marker_name(block[j])) {
    if (classes[block[j]] & PlainTables::kSpecial) {
      if (two_byte_char(block + j, block + 64) == 0) return 0;
      j += 2;
      continue;
    }
    ++j;
  }
  return j < 64 ? j : 0;
}

}  // namespace

bool RecordsAhead::next_block(RecordsBlock& block) {
  const unsigned char* const classes_of = tables_.block_classes;
  if (classes_of == nullptr || end_ - at_ < 65) return false;
  const unsigned char* const b = at_;
  // Both classes from one look-up of each byte.
  uint64_t letters = 0;
  uint64_t specials = 0;
  for (int k = 0; k < 64; k += 8) {
    const uint64_t eight = eight_classes(b + k, classes_of);
    letters |= gathered_bits(eight & kLowBitOfEachByte) << k;
    specials |= gathered_bits((eight >> 1) & kLowBitOfEachByte) << k;
  }
  // The bytes that are not plain, in order: a marker's name (its letters
  // are no word), a character of two bytes; anything else ends what the
  // block can hold before it.
  int limit = 64;
  uint64_t backslashes = 0;
  uint64_t two_byte = 0;
  for (uint64_t pending = specials; pending != 0;) {
    const int i = std::countr_zero(pending);
    if (b[i] == '\\') {
      const int name_end = block_name_end(b, i, classes_of);
      if (name_end == 0) {
        limit = i;
        break;
      }
      backslashes |= uint64_t{1} << i;
      letters &= ~(bits_from(i + 1) & ~bits_from(name_end));
      pending &= bits_from(name_end);
      continue;
    }
    const char32_t code = two_byte_char(b + i, b + 64);
    if (code == 0) {
      limit = i;
      break;
    }
    if (classes.two_byte_letter(code)) {
      letters |= uint64_t{3} << i;
      two_byte |= uint64_t{3} << i;
    }
    pending &= bits_from(i + 2);
  }
  const uint64_t below = ~bits_from(limit);
  letters &= below;
  const uint64_t tokens = letters | backslashes;
  if ((tokens & 1) == 0) return false;
  // A record ends where the first token after its word begins: from the
  // byte after each word's last letter, the carry of an addition runs
  // over the bytes that begin no token up to that token.
  const uint64_t after_words = (letters & ~(letters >> 1)) << 1;
  const uint64_t not_tokens = ~tokens;
  const uint64_t next_starts =
      (((not_tokens + (after_words & not_tokens)) | after_words) & tokens) & below;
  if (next_starts == 0) return false;
  const int length = 63 - std::countl_zero(next_starts);
  const uint64_t seen = ~bits_from(length);
  block.start = reinterpret_cast<const char*>(b);
  block.length = static_cast<size_t>(length);
  block.records = std::popcount(next_starts);
  block.letters = letters & seen;
  block.word_starts = letters & ~(letters << 1) & seen;
  block.two_byte = two_byte & seen;
  at_ += length;
  records_ += block.records;
  return true;
}

bool word_ahead(Stream& in, WordAhead& ahead) {
  RecordsAhead records(in);
  RecordAhead record;
  if (!records.next(record) || record.marker_length > 0 || record.word_length == 0 ||
      !record.ascii_word)
    return false;
  ahead.word = record.start;
  ahead.word_length = record.word_length;
  ahead.record_length = record.length;
  return true;
}

void skip_word_ahead(Stream& in, const WordAhead& ahead, int32_t& words_read) {
  in.take_waiting(ahead.record_length);
  if (words_read < INT32_MAX) ++words_read;
}

int next_word(Stream& in, WordRecord& record, int32_t& words_read) {
  return next_word_read(in, record, words_read, true);
}

int next_word_plain(Stream& in, WordRecord& record, int32_t& words_read) {
  return next_word_read(in, record, words_read, false);
}

const char read_error_warning[] =
    "\nINPUT-W-Read error: the input file could not be read to its end.\n";
const char nul_bytes_warning[] = "\nINPUT-W-%ld NUL bytes of the input were left out.\n";

}  // namespace text
