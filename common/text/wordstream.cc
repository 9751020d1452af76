#include "common/text/wordstream.h"

#include <cstring>

#include "common/text/alphabet.h"
#include "common/text/ascii.h"

namespace text {

namespace {

using console::kEnd;
using console::Stream;

// Terminators still to be written while a piece is being filled: its own
// and those of the pieces that follow it in the record.
constexpr int kMarkerTerminators = 3;
constexpr int kWordTerminators = 2;
constexpr int kAfterTerminators = 1;

// Membership of every byte in the two sets that the reader asks about at
// each character, looked up in tables instead of searched in the sets.
// The tables are built again whenever the sets' contents have changed
// since the last record.
class CharClasses {
 public:
  void refresh() {
    if (built_ && memcmp(token_starts_seen_, token_starts, sizeof token_starts_seen_) == 0 &&
        memcmp(non_alphabetics_seen_, non_alphabetics, sizeof non_alphabetics_seen_) == 0)
      return;
    built_ = true;
    memcpy(token_starts_seen_, token_starts, sizeof token_starts_seen_);
    memcpy(non_alphabetics_seen_, non_alphabetics, sizeof non_alphabetics_seen_);
    for (int c = 0; c < 256; ++c) {
      starts_token_[c] = in_set(token_starts, c);
      ends_word_[c] = in_set(non_alphabetics, c);
    }
  }
  // c is a byte, or kEnd, which belongs to no set.
  bool starts_token(int c) const { return starts_token_[c & 0xFF]; }
  bool ends_word(int c) const { return ends_word_[c & 0xFF]; }

 private:
  bool built_ = false;
  char token_starts_seen_[token_starts_capacity] = {};
  char non_alphabetics_seen_[alphabet_capacity] = {};
  bool starts_token_[256] = {};
  bool ends_word_[256] = {};
};

CharClasses classes;

bool starts_token(int c) { return classes.starts_token(c); }
bool ends_word(int c) { return classes.ends_word(c); }

// Fills the pieces of one record into its buffer in order.  A character
// is stored only while room remains for it and for the terminators still
// to come, so the buffer never overflows and every piece can be closed.
class RecordFill {
 public:
  explicit RecordFill(WordRecord& record) : record_(record) {}

  char* here() { return record_.buffer + length_; }
  bool store(int c, int terminators) {
    if (length_ + 1 + terminators > record_capacity) return false;
    record_.buffer[length_++] = static_cast<char>(c);
    return true;
  }
  // Ends the piece that began at start; gives its length.
  int close(const char* start) {
    int length = static_cast<int>(here() - start);
    record_.buffer[length_++] = '\0';
    return length;
  }

 private:
  WordRecord& record_;
  int length_ = 0;
};

enum class RunEnd { stopped, ended, cut };

// Stores characters of the text layer until one satisfies stop, the input
// ends or the piece is full.  The character that stops the run, or that
// did not fit, goes back to the input.
template <typename Stop>
RunEnd read_run(Stream& in, RecordFill& fill, int terminators, Stop stop) {
  for (;;) {
    int c = in.get_text();
    if (c == kEnd) return RunEnd::ended;
    if (stop(c)) {
      in.unget(c);
      return RunEnd::stopped;
    }
    if (!fill.store(c, terminators)) {
      in.unget(c);
      return RunEnd::cut;
    }
  }
}

// One or more markers, each with the text after it up to the next token
// start.  c is the backslash that begins the record; on return c holds
// the character taken after the last marker.  False when the marker text
// was cut by the capacity.
bool read_markers(Stream& in, RecordFill& fill, int& c) {
  while (c == '\\') {
    if (!fill.store(c, kMarkerTerminators)) {
      in.unget(c);
      return false;
    }
    if (read_run(in, fill, kMarkerTerminators, ends_marker_name) == RunEnd::cut) return false;
    if (read_run(in, fill, kMarkerTerminators, starts_token) == RunEnd::cut) return false;
    c = in.get_raw();
  }
  return true;
}

void lower_word(char* word) {
  for (char* p = word; *p; ++p) *p = to_small(*p);
}

// Fills record from in; false when the input held no further record.
bool read_record(Stream& in, WordRecord& record) {
  classes.refresh();
  memset(record.buffer, 0, sizeof record.buffer);
  record.marker = nullptr;
  record.after = nullptr;
  record.after_length = 0;
  record.case_code = CaseCode::lower;
  record.as_read[0] = '\0';
  RecordFill fill(record);

  // The first character of a record, and the one after the markers, are
  // taken as they are; every run below goes through the text layer.
  int c = in.get_raw();
  if (c == kEnd) return false;
  bool whole = true;
  if (c == '\\') {
    record.marker = fill.here();
    whole = read_markers(in, fill, c);
    fill.close(record.marker);
  }

  record.word = fill.here();
  bool word_whole = whole;
  if (whole && c != kEnd && starts_token(c)) {
    if (fill.store(c, kWordTerminators))
      word_whole = read_run(in, fill, kWordTerminators, ends_word) != RunEnd::cut;
    else {
      in.unget(c);
      word_whole = false;
    }
    fill.close(record.word);
    record.after = fill.here();
  } else {
    fill.close(record.word);
    if (whole && c == kEnd && !record.marker) return false;
    record.after = fill.here();
    if (whole && c != kEnd) {
      // Room for one character and its terminator always remains here.
      fill.store(c, kAfterTerminators);
    }
  }
  if (word_whole && c != kEnd) read_run(in, fill, kAfterTerminators, starts_token);
  record.after_length = fill.close(record.after);

  record.case_code = case_of(record.word);
  // The word is shorter than the record, so it always fits whole.
  memcpy(record.as_read, record.word, strlen(record.word) + 1);
  lower_word(record.word);
  return true;
}

}  // namespace

CaseCode case_of(const char* word) {
  const char* first = word;
  while (*first && !is_ascii_letter(*first)) ++first;
  if (!*first || is_small(*first)) return CaseCode::lower;
  if (strlen(word) == 1) return CaseCode::all_capitals;
  const char* next = first + 1;
  while (*next && !is_ascii_letter(*next)) ++next;
  return is_capital(*next) ? CaseCode::all_capitals : CaseCode::capitalised;
}

int next_word(Stream& in, WordRecord& record, int32_t& words_read) {
  if (!in.at_end() && read_record(in, record)) {
    if (words_read < INT32_MAX) ++words_read;
    return 1;
  }
  console::message_stream().print("\nINPUT: %d words.\n", static_cast<int>(words_read));
  // A read error ends the input like its end; the user must not take the
  // words read so far for the whole file.
  if (in.has_error()) console::message_stream().write_text(read_error_warning);
  return 0;
}

const char read_error_warning[] =
    "\nINPUT-W-Read error: the input file could not be read to its end.\n";

}  // namespace text
