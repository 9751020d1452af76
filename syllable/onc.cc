#include "syllable/onc.h"

#include <cstring>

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

// Reads one class list whose opening separator has been consumed.
void read_class(onc_description& onc, int class_number, console::Stream& in, int separator) {
  for (;;) {
    int c;
    do {
      c = in.get_raw();
    } while (c != console::kEnd && is_white(c));
    if (c == console::kEnd) fail_at_end(in);
    if (c == separator) return;
    // Up to kTokenLength characters: in a UTF-8 file each sequence is
    // one, in an old 8-bit one each byte.
    char token[kTokenLength * text::unicode::max_sequence + 1];
    int length = 0;
    int characters = 0;
    const bool utf8 = in.reading() == console::Reading::utf8;
    while (c != console::kEnd && !is_white(c) && c != separator) {
      // A NUL byte is no character of any word and cannot stand in a token
      // text: it is dropped, as the text layer drops it everywhere.  Kept,
      // it would end the text early, and a token of nothing would match
      // everywhere.
      if (c != 0) {
        const bool continues = utf8 && (c & 0xC0) == 0x80;
        if (!continues && characters == kTokenLength) fail(in, kTokenTooLong);
        if (length == static_cast<int>(sizeof token) - 1) fail(in, kTokenTooLong);
        if (!continues) ++characters;
        token[length++] = static_cast<char>(c);
      }
      c = in.get_raw();
    }
    token[length] = '\0';
    // Matched in NFC, as the words are (a form that would be longer than
    // a token may be is refused like any long token).
    text::unicode::nfc_in_place(token, sizeof token);
    if (utf8 && text::unicode::length_in_characters(token) > static_cast<size_t>(kTokenLength))
      fail(in, kTokenTooLong);
    if (c == separator) in.unget(c);
    if (length > 0) {
      int number = onc.tokens.find(token);
      if (number < 0) number = onc.tokens.add(token);
      if (number < 0) fail(in, kTokenOverflow);
      if (!onc.add_to_class(class_number, number)) fail(in, kClassOverflow);
    }
    if (c == console::kEnd) return;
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

void read_onc(onc_description& onc, console::Stream& in, char separator) {
  int stop = static_cast<unsigned char>(separator);
  for (int class_number = 1; class_number <= 5; ++class_number) {
    if (skip_past(in, stop)) read_class(onc, class_number, in, stop);
  }
  for (uint16_t& pattern : onc.patterns) pattern = read_pattern(in);
}

void load_onc(onc_description& onc, char* name, char separator) {
  console::Stream* in = console::ufopen(name, "r");
  read_onc(onc, *in, separator);
  console::check_input(in, name);
  console::close_stream(in);
}

}  // namespace syllable
