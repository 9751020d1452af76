#include "syllable/onc.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/console/file_place.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/unicode.h"

namespace syllable {

const char kEndOfFile[] = "unexpected end of file -- invalid input file";
const char kReadError[] = "read error -- the ONC file could not be read to its end";
const char kInvalidFile[] = "invalid input file";
const char kClassOverflow[] = "int_array overflow";
const char kTokenOverflow[] = "tok_tab overflow";
const char kTokenTooLong[] = "token longer than 10 characters -- invalid input file";
const char kSeparatorNotUtf8[] = "separator beyond ASCII -- the ONC file is not UTF-8";

bool ClassSeparator::is(const char* character, int count) const {
  return count == length && memcmp(character, bytes, static_cast<size_t>(count)) == 0;
}

ClassSeparator separator_from_answer(const char* answer) {
  ClassSeparator separator;
  if (answer[0] == '\0') return separator;
  const std::string composed = text::unicode::nfc(answer);
  const text::unicode::Decoded first = text::unicode::decode(composed);
  memcpy(separator.bytes, composed.data(), static_cast<size_t>(first.length));
  separator.bytes[first.length] = '\0';
  separator.length = first.length;
  return separator;
}

void tok_tab::attach(char* text, int text_size, uint16_t* starts, int16_t* next_same_first,
                     uint8_t* classes, int slots) {
  text_ = text;
  text_size_ = text_size;
  used_ = 0;
  starts_ = starts;
  next_same_first_ = next_same_first;
  classes_ = classes;
  slots_ = slots;
  count_ = 0;
  for (int i = 0; i < 256; ++i) first_by_byte_[i] = last_by_byte_[i] = -1;
}

int tok_tab::find(const char* text) const {
  for (int i = 0; i < count_; ++i)
    if (strcmp(text_ + starts_[i], text) == 0) return i;
  return -1;
}

int tok_tab::add(const char* text) {
  int length = static_cast<int>(strlen(text));
  // The space must keep at least one byte free after the new text.
  if (used_ + length + 1 >= text_size_ || count_ >= slots_) return -1;
  int number = count_++;
  memcpy(text_ + used_, text, static_cast<size_t>(length) + 1);
  starts_[number] = static_cast<uint16_t>(used_);
  used_ += length + 1;
  classes_[number] = 0;
  next_same_first_[number] = -1;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (last_by_byte_[first] < 0)
    first_by_byte_[first] = static_cast<int16_t>(number);
  else
    next_same_first_[last_by_byte_[first]] = static_cast<int16_t>(number);
  last_by_byte_[first] = static_cast<int16_t>(number);
  return number;
}

void tok_tab::mark_class(int number, int class_number) {
  classes_[number] |= static_cast<uint8_t>(1u << (class_number - 1));
}

bool int_array::contains(int number) const {
  for (int i = 0; i < count; ++i)
    if (numbers[i] == number) return true;
  return false;
}

bool onc_description::add_to_class(int class_number, int number) {
  int_array& list = classes[class_number - 1];
  list.numbers[list.count++] = static_cast<int16_t>(number);
  tokens.mark_class(number, class_number);
  return list.count < kClassRoom;
}

namespace {

// The fault's message, and on the next line where in the file it was met.
[[noreturn]] void fail(console::Stream& in, const char* message) {
  console::fatal_end("%s", console::with_file_place(message, in).c_str());
}

// The end of the file where more was expected; after a read error that
// end is the error's, not the file's.
[[noreturn]] void fail_at_end(console::Stream& in) {
  if (in.has_error()) fail(in, kReadError);
  fail(in, kEndOfFile);
}

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips text up to and including stop.  False at the end of the file.
bool skip_past(console::Stream& in, int stop) {
  for (;;) {
    int c = in.get_text();
    if (c == console::kEnd) return false;
    if (c == stop) return true;
  }
}

// The bytes of a UTF-8 sequence that lead begins; 1 for a byte that
// begins none.
int sequence_length(int lead) {
  return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
}

// The next character of a UTF-8 text, taken by get (the text or the raw
// reading of in): its bytes in bytes, their number, 0 at the end.  A byte
// that begins no well-formed sequence is a character of its own, as the
// text layer counts it, and the bytes read after it are given back.
template <typename Get>
int next_character(console::Stream& in, Get get, char bytes[text::unicode::max_sequence]) {
  const int lead = get();
  if (lead == console::kEnd) return 0;
  bytes[0] = static_cast<char>(lead);
  const int wanted = sequence_length(lead);
  int length = 1;
  while (length < wanted) {
    const int next = get();
    if (next == console::kEnd) break;
    if ((next & 0xC0) != 0x80) {
      in.unget(next);
      break;
    }
    bytes[length++] = static_cast<char>(next);
  }
  if (length > 1 && !text::unicode::decode(std::string_view(bytes, length)).valid) {
    in.unget_bytes(bytes + 1, length - 1);
    return 1;
  }
  return length;
}

// Skips text up to and including a whole separator character.
bool skip_past(console::Stream& in, const ClassSeparator& separator) {
  if (separator.is_ascii() || in.reading() != console::Reading::utf8)
    return skip_past(in, static_cast<unsigned char>(separator.bytes[0]));
  char bytes[text::unicode::max_sequence];
  for (;;) {
    const int length = next_character(in, [&in] { return in.get_text(); }, bytes);
    if (length == 0) return false;
    if (separator.is(bytes, length)) return true;
  }
}

// The next character of a class list, read raw: a whole sequence in a
// UTF-8 description, a byte in an old 8-bit one; 0 at the end.
int next_list_character(console::Stream& in, bool utf8, char bytes[text::unicode::max_sequence]) {
  if (utf8) return next_character(in, [&in] { return in.get_raw(); }, bytes);
  const int c = in.get_raw();
  if (c == console::kEnd) return 0;
  bytes[0] = static_cast<char>(c);
  return 1;
}

bool is_white(const char* character, int length) {
  return length == 1 && is_white(static_cast<unsigned char>(character[0]));
}

// Reads one class list whose opening separator has been consumed.
void read_class(onc_description& onc, int class_number, console::Stream& in,
                const ClassSeparator& separator) {
  const bool utf8 = in.reading() == console::Reading::utf8;
  char c[text::unicode::max_sequence];
  for (;;) {
    int n;
    do {
      n = next_list_character(in, utf8, c);
    } while (n > 0 && is_white(c, n));
    if (n == 0) fail_at_end(in);
    if (separator.is(c, n)) return;
    // Up to kTokenLength characters: in a UTF-8 file each sequence is
    // one, in an old 8-bit one each byte.
    char token[kTokenLength * text::unicode::max_sequence + 1];
    int length = 0;
    int characters = 0;
    bool closed = false;
    while (n > 0 && !is_white(c, n)) {
      if (separator.is(c, n)) {
        closed = true;
        break;
      }
      // A NUL byte is no character of any word and cannot stand in a token
      // text: it is dropped, as the text layer drops it everywhere.  Kept,
      // it would end the text early, and a token of nothing would match
      // everywhere.
      if (n > 1 || c[0] != 0) {
        if (characters == kTokenLength) fail(in, kTokenTooLong);
        memcpy(token + length, c, static_cast<size_t>(n));
        length += n;
        ++characters;
      }
      n = next_list_character(in, utf8, c);
    }
    token[length] = '\0';
    // Matched in NFC, as the words are (a form that would be longer than
    // a token may be is refused like any long token).
    text::unicode::nfc_in_place(token, sizeof token);
    if (utf8 && text::unicode::length_in_characters(token) > static_cast<size_t>(kTokenLength))
      fail(in, kTokenTooLong);
    if (length > 0) {
      int number = onc.tokens.find(token);
      if (number < 0) number = onc.tokens.add(token);
      if (number < 0) fail(in, kTokenOverflow);
      if (!onc.add_to_class(class_number, number)) fail(in, kClassOverflow);
    }
    if (closed || n == 0) return;
  }
}

// Reads the next pattern character, which must be one of expected.
int expect(console::Stream& in, const char* expected) {
  int c = in.get_raw();
  if (c == console::kEnd) fail_at_end(in);
  if (c == 0 || !strchr(expected, c)) {
    console::message_stream().print("\nExpected a character from \"%s\", found '%c'", expected, c);
    fail(in, kInvalidFile);
  }
  return c;
}

uint16_t read_pattern(console::Stream& in) {
  skip_past(in, '(');
  uint16_t flags;
  int c = expect(in, "Oo[Nn");
  if (c == 'O' || c == 'o') {
    flags = kOnsetRequired;
    expect(in, "Nn");
  } else if (c == '[') {
    expect(in, "Oo");
    expect(in, "]");
    flags = kOnsetOptional;
    expect(in, "Nn");
  } else {
    flags = kNoOnset;
  }
  c = expect(in, "Cc[)");
  if (c == 'C' || c == 'c') {
    flags |= kCodaRequired;
    expect(in, ")");
  } else if (c == '[') {
    expect(in, "Cc");
    expect(in, "]");
    flags |= kCodaOptional;
    expect(in, ")");
  } else {
    flags |= kNoCoda;
  }
  return flags;
}

}  // namespace

void read_onc(onc_description& onc, console::Stream& in, const ClassSeparator& separator) {
  if (!separator.is_ascii() && in.reading() != console::Reading::utf8)
    fail(in, kSeparatorNotUtf8);
  for (int class_number = 1; class_number <= 5; ++class_number) {
    if (skip_past(in, separator)) read_class(onc, class_number, in, separator);
  }
  for (uint16_t& pattern : onc.patterns) pattern = read_pattern(in);
}

void load_onc(onc_description& onc, char* name, const ClassSeparator& separator) {
  console::Stream* in = console::ufopen(name, "r");
  read_onc(onc, *in, separator);
  console::check_input(in, name);
  console::close_stream(in);
}

}  // namespace syllable
