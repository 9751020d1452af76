#include "common/text/wordstream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "common/text/ascii.h"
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
// are built again whenever the sets' contents have changed since the
// last record.
class CharClasses {
 public:
  // The sets are zero-terminated: only their texts are compared, not
  // their whole buffers, since this runs for every record.
  void refresh() {
    if (built_ && same_text(token_starts_seen_, token_starts_length_, token_starts) &&
        same_text(non_alphabetics_seen_, non_alphabetics_length_, non_alphabetics))
      return;
    built_ = true;
    token_starts_length_ = strnlen(token_starts, sizeof token_starts_seen_ - 1);
    memcpy(token_starts_seen_, token_starts, token_starts_length_);
    non_alphabetics_length_ = strnlen(non_alphabetics, sizeof non_alphabetics_seen_ - 1);
    memcpy(non_alphabetics_seen_, non_alphabetics, non_alphabetics_length_);
    for (int c = 0; c < 256; ++c) {
      starts_token_[c] = in_set(token_starts, c);
      ends_word_[c] = in_set(non_alphabetics, c);
    }
    named_.clear();
    for (std::string_view rest = alphabetics; !rest.empty();) {
      const unicode::Decoded d = unicode::decode(rest);
      if (d.valid && d.code >= 0x80) named_.push_back(d.code);
      rest.remove_prefix(static_cast<size_t>(d.length));
    }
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
  // set holds the text seen (length bytes) and its terminator.
  static bool same_text(const char* seen, size_t length, const char* set) {
    return set[length] == '\0' && memcmp(seen, set, length) == 0;
  }
  bool is_letter(char32_t code) const {
    if (unicode::is_letter_or_mark(code)) return true;
    for (char32_t c : named_)
      if (c == code) return true;
    return false;
  }
  bool built_ = false;
  char token_starts_seen_[token_starts_capacity] = {};
  size_t token_starts_length_ = 0;
  char non_alphabetics_seen_[alphabet_capacity] = {};
  size_t non_alphabetics_length_ = 0;
  bool starts_token_[256] = {};
  bool ends_word_[256] = {};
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
  // count characters of one byte each.
  void store_bytes(const char* bytes, size_t count) {
    memcpy(record_.buffer + length_, bytes, count);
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
// goes back to the input.
// stop_byte says the same as stop for a character of one byte below 128.
template <typename Stop, typename StopByte>
RunEnd read_run(CharReader& reader, RecordFill& fill, int terminators, Stop stop,
                StopByte stop_byte) {
  for (;;) {
    // ASCII waiting in the buffer is taken a run at a time; the byte that
    // ends the run is read below like any other character.
    const std::string_view waiting = reader.waiting();
    const size_t room = std::min(waiting.size(), fill.room(terminators));
    size_t n = 0;
    bool stopped = false;
    while (n < room) {
      const auto b = static_cast<unsigned char>(waiting[n]);
      if (b == 0 || b == 26 || b >= 0x80) break;
      if (stop_byte(b)) {
        stopped = true;
        break;
      }
      ++n;
    }
    if (n > 0) {
      fill.store_bytes(waiting.data(), n);
      reader.took(n);
    }
    // A plain byte that stops the run stays where it is.
    if (stopped) return RunEnd::stopped;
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
// The same for a byte below 128, as objects the runs' loops take inline.
constexpr auto byte_ends_name = [](int b) { return ends_marker_name(b); };
constexpr auto byte_starts_token = [](int b) { return classes.starts_token(b); };
constexpr auto byte_ends_word = [](int b) { return classes.ends_word(b); };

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
    if (read_run(reader, fill, kMarkerTerminators, ends_name, byte_ends_name) == RunEnd::cut)
      return false;
    if (read_run(reader, fill, kMarkerTerminators, starts_token, byte_starts_token) ==
        RunEnd::cut)
      return false;
    ch = reader.take_first();
  }
  return true;
}

// The word's matching form into record.matching and delivered; word
// points at it.  The form has no more characters than the word (its
// mappings go character to character, and NFC only joins them), so it
// fits the record; the cut at a character boundary only keeps the bound
// checked.
void deliver_word(WordRecord& record, const char* as_read, size_t length) {
  memcpy(record.as_read, as_read, length + 1);
  // One pass for ASCII, the usual word: the small letters, and the case
  // code by case_of's rule on A-Z and a-z.
  unsigned char high = 0;
  int letters = 0;  // the cased letters seen, up to two
  bool first_capital = false;
  bool second_capital = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = as_read[i];
    high |= static_cast<unsigned char>(c);
    record.matching[i] = to_small(c);
    if (letters < 2 && is_ascii_letter(c)) {
      (letters == 0 ? first_capital : second_capital) = is_capital(c);
      ++letters;
    }
  }
  if (high < 0x80) {
    record.matching[length] = '\0';
    if (!first_capital)
      record.case_code = CaseCode::lower;
    else if (length == 1 || second_capital)
      record.case_code = CaseCode::all_capitals;
    else
      record.case_code = CaseCode::capitalised;
    memcpy(record.delivered, record.matching, length + 1);
    record.word = record.matching;
    return;
  }
  record.case_code = case_of(std::string_view(as_read, length));
  const std::string form = matching_form(std::string_view(as_read, length));
  const size_t keep = unicode::cut_point(form, record_bytes - 1);
  memcpy(record.matching, form.data(), keep);
  record.matching[keep] = '\0';
  memcpy(record.delivered, record.matching, keep + 1);
  record.word = record.matching;
}

// Fills record from in; false when the input held no further record.
bool read_record(Stream& in, WordRecord& record) {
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
          read_run(reader, fill, kWordTerminators, ends_word, byte_ends_word) != RunEnd::cut;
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
    read_run(reader, fill, kAfterTerminators, starts_token, byte_starts_token);
  record.after_length = fill.close(record.after);
  deliver_word(record, word, word_length);
  return true;
}

}  // namespace

int next_word(Stream& in, WordRecord& record, int32_t& words_read) {
  if (!in.at_end() && read_record(in, record)) {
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

const char read_error_warning[] =
    "\nINPUT-W-Read error: the input file could not be read to its end.\n";
const char nul_bytes_warning[] = "\nINPUT-W-%ld NUL bytes of the input were left out.\n";

}  // namespace text
