// The user's alphabet: which characters make up words, which do not, and
// which begin a word or a marker.  The sets are built once, before any
// text is read, and stay the same for the whole run.
#ifndef SUITE_COMMON_TEXT_ALPHABET_H_
#define SUITE_COMMON_TEXT_ALPHABET_H_

#include "common/text/unicode.h"

namespace text {

// The alphabetics hold at most 99 characters, whatever their bytes (the
// user may name UTF-8 characters); each set's buffer is alphabet_capacity
// bytes, room for that many of the longest UTF-8 sequence and the
// terminator.  A function given a capacity in bytes keeps
// alphabet_characters_in(capacity) characters.
constexpr int alphabet_characters_in(int capacity) {
  return capacity / unicode::max_sequence - 1;
}
constexpr int alphabet_capacity = 100 * unicode::max_sequence;
// A backslash, up to 99 alphabetics and the terminator.
constexpr int token_starts_capacity = alphabet_capacity + 1;

// Zero-terminated sets: the non-alphabetics of 7-bit codes, the
// alphabetics of 7-bit codes and the user's UTF-8 characters; a code
// belongs to a set when it occurs in the text.
extern char alphabetics[alphabet_capacity];
extern char non_alphabetics[alphabet_capacity];
extern char token_starts[token_starts_capacity];

// True when c (any value, the end of input included) occurs in set.
bool in_set(const char* set, int c);

// The console dialogue: offers "~'" and reads the user's characters from
// the standard input.  An answer longer than the set's characters keeps
// its first ones; the rest of its line is read and dropped.  Builds both
// sets and shows the alphabetics.
void ask_alphabetics(char* alphabetics, char* non_alphabetics, int capacity);

// The same from a line of a setup file: nothing is asked or echoed, an
// empty line means "~`", and the limit message has its own line ends.
void setup_alphabetics(const char* line, char* alphabetics, char* non_alphabetics,
                       int capacity);

// A backslash followed by the alphabetics, into token_starts.
void build_token_starts();

// Goes up whenever the three functions above build the sets again: a
// reader that keeps tables made from the sets makes them anew when it
// changes.  The sets are written by those functions only.
unsigned alphabet_generation();

// Prints a set on the message stream, naming backspace, tab and blank.
void show_alphabetics(const char* set);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_ALPHABET_H_
