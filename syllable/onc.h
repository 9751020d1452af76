// The ONC description of a language: its tokens (letter groups), the five
// distribution classes and the onset/nucleus/coda patterns of the first,
// medial and final syllables, and the reader of the ONC file.
#ifndef SUITE_SYLLABLE_ONC_H_
#define SUITE_SYLLABLE_ONC_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/unicode.h"

namespace syllable {

constexpr int kTokenLength = 10;  // characters of one token
constexpr int kClassRoom = 100;
constexpr int kClassLimit = 99;   // a class may hold this many tokens

// Pattern flags: one onset flag and one coda flag per pattern.
constexpr uint16_t kOnsetRequired = 1;
constexpr uint16_t kOnsetOptional = 2;
constexpr uint16_t kNoOnset = 4;
constexpr uint16_t kCodaRequired = 8;
constexpr uint16_t kCodaOptional = 16;
constexpr uint16_t kNoCoda = 32;
constexpr uint16_t kOnsetFlags = kOnsetRequired | kOnsetOptional | kNoOnset;
constexpr uint16_t kCodaFlags = kCodaRequired | kCodaOptional | kNoCoda;

// Class bits kept per token (bit c-1 for class c), so that the check
// needs no scan of the class arrays.
constexpr uint8_t kOnsetOnly = 1;        // class 1
constexpr uint8_t kCodaOnly = 2;         // class 2
constexpr uint8_t kOnsetOrCoda = 4;      // class 3
constexpr uint8_t kCodaOrOnset = 8;      // class 4
constexpr uint8_t kNucleus = 16;         // class 5

// The storage a tok_tab works in; each program has one of its own size.
template <int kTextSpace, int kSlots>
struct TokenStorage {
  char text[kTextSpace];
  uint16_t starts[kSlots];
  int16_t next_same_first[kSlots];
  uint8_t classes[kSlots];
};

// Every distinct token text, stored once, numbered in order of first
// occurrence.  Holds no token until storage is attached.
class tok_tab {
 public:
  tok_tab() {
    for (int i = 0; i < 256; ++i) first_by_byte_[i] = last_by_byte_[i] = -1;
  }
  template <int kTextSpace, int kSlots>
  void attach(TokenStorage<kTextSpace, kSlots>* storage) {
    attach(storage->text, kTextSpace, storage->starts, storage->next_same_first,
           storage->classes, kSlots);
  }
  void attach(char* text, int text_size, uint16_t* starts, int16_t* next_same_first,
              uint8_t* classes, int slots);

  // Token number of text, or -1.
  int find(const char* text) const;
  // Adds text (not yet in the table) and gives its number; -1 when the
  // text space or the slots would be full (nothing is stored then).
  int add(const char* text);

  uint16_t count() const { return count_; }
  const char* text(int number) const { return text_ + starts_[number]; }
  uint8_t classes(int number) const { return classes_[number]; }
  void mark_class(int number, int class_number);
  // The tokens whose text begins with byte, in number order:
  // first_with(byte), then next_with_same_first(number) until -1.
  int first_with(unsigned char byte) const { return first_by_byte_[byte]; }
  int next_with_same_first(int number) const { return next_same_first_[number]; }

 private:
  char* text_ = nullptr;
  int text_size_ = 0;
  int used_ = 0;
  uint16_t* starts_ = nullptr;
  int16_t* next_same_first_ = nullptr;
  uint8_t* classes_ = nullptr;
  int slots_ = 0;
  uint16_t count_ = 0;
  int16_t first_by_byte_[256];
  int16_t last_by_byte_[256];
};

struct int_array {
  int16_t numbers[kClassRoom];
  int16_t count = 0;
  bool contains(int number) const;
};

enum Pattern { kFirstPattern, kMedialPattern, kFinalPattern };

struct onc_description {
  tok_tab tokens;
  int_array classes[5];  // classes 1 to 5 at 0 to 4
  uint16_t patterns[3] = {0, 0, 0};

  // Puts token number into class 1 to 5.  False when the class is full
  // (it then holds kClassRoom numbers).
  bool add_to_class(int class_number, int number);
};

// The character that opens and closes the distribution classes of an ONC
// file.  Invariant: bytes holds length (1 to 4) bytes and a terminator:
// one UTF-8 character, or one byte that begins none.
struct ClassSeparator {
  char bytes[text::unicode::max_sequence + 1] = "\\";
  int length = 1;

  bool is_ascii() const { return static_cast<unsigned char>(bytes[0]) < 0x80; }
  bool is(const char* character, int count) const;
};

// The separator an answer names: its first character in NFC (a letter and
// its combining mark typed apart are the one letter), the backslash for an
// empty answer.  An answer that begins with a byte of no UTF-8 character
// gives that byte.
ClassSeparator separator_from_answer(const char* answer);

// Reads the ONC file named in name (asked for when empty; the name opened
// is written back) into onc.  Any fault ends the program through
// console::fatal_end with the failure text; it does not return then.
//
// In a UTF-8 description the class lists are read character by character,
// so a list ends only at a whole separator, never at a byte of another
// character.  An old 8-bit description is read byte by byte, as such files
// always were; a separator beyond ASCII cannot be found in one, and ends
// the run with kSeparatorNotUtf8.
void load_onc(onc_description& onc, char* name, const ClassSeparator& separator);

// The same on an open stream (which stays open).
void read_onc(onc_description& onc, console::Stream& in, const ClassSeparator& separator);

// Failure texts.
extern const char kEndOfFile[];
extern const char kInvalidFile[];
extern const char kClassOverflow[];
extern const char kTokenOverflow[];
extern const char kTokenTooLong[];
extern const char kSeparatorNotUtf8[];

}  // namespace syllable

#endif  // SUITE_SYLLABLE_ONC_H_
